#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

#include "bytes/base64.hpp"
#include "desktop/bridge/page_bridge.hpp"
#include "desktop/bridge/page_glyph.hpp"
#include "glyphs/bitmap_glyph.hpp"
#include "image/image_codec.hpp"
#include "image/tests/picture_files.hpp"
#include "log/log.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/manual_tasks.hpp"
#include "support/temp_host.hpp"
#include "version/version.hpp"

namespace ovicraft::desktop::bridge_test {

using nlohmann::json;

// What the bridge's tests share: scripted dialogs and window, and the bridge over the real
// store, a headless host on a temporary folder, and a loop and tasks run by hand.

// Dialogs that answer from a script, later, from the loop, as the window's do.
struct ScriptedDialogs final : DialogService {
    explicit ScriptedDialogs(tasks::UiLoop& uiLoop) : loop(uiLoop) {}

    void open(const host::OpenDialogOptions& options,
              std::function<void(std::optional<std::vector<std::string>>)> done) override {
        opened.push_back(options);
        auto answer = openAnswers.empty() ? std::nullopt : openAnswers.front();
        if (!openAnswers.empty()) openAnswers.pop_front();
        loop.post([done = std::move(done), answer] { done(answer); });
    }
    void save(const host::SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override {
        saved.push_back(options);
        auto answer = saveAnswers.empty() ? std::nullopt : saveAnswers.front();
        if (!saveAnswers.empty()) saveAnswers.pop_front();
        loop.post([done = std::move(done), answer] { done(answer); });
    }
    void message(const std::string& text, const host::MessageOptions&, std::function<void()> done) override {
        messages.push_back(text);
        loop.post(std::move(done));
    }

    tasks::UiLoop& loop;
    std::deque<std::optional<std::vector<std::string>>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<host::OpenDialogOptions> opened;
    std::vector<host::SaveDialogOptions> saved;
    std::vector<std::string> messages;
};

struct ScriptedWindow final : WindowService {
    void setTitle(const std::string& title) override { titles.push_back(title); }
    void requestExit(int code) override { exitCodes.push_back(code); }

    std::vector<std::string> titles;
    std::vector<int> exitCodes;
};

// The picture of a preview's "data:" address.
inline image::RgbaImage previewPicture(const json& preview) {
    constexpr std::string_view prefix = "data:image/png;base64,";
    const auto address = preview.at("image").get<std::string>();
    EXPECT_EQ(address.substr(0, prefix.size()), prefix);
    const auto png = bytes::decodeBase64(address.substr(prefix.size()), std::size_t{1} << 24);
    if (!png) {
        ADD_FAILURE() << "not Base64: " << address;
        return {};
    }
    return image::decodeImage(image::ImageFormat::PNG, *png);
}

inline json spriteGlyph(const std::string& path, std::int32_t frame, const std::string& filename = "", bool manual = true) {
    return json{{"kind", "sprite"}, {"filename", filename}, {"manual", manual}, {"path", path}, {"frame", frame}};
}

inline json with(json object, const std::string& key, json value) {
    object[key] = std::move(value);
    return object;
}

inline json without(json object, const std::string& key) {
    object.erase(key);
    return object;
}

inline bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bridge over the real store, a headless host on a temporary folder, a loop and tasks
// the test runs by hand, and scripted dialogs and window.
class PageBridgeTest : public ::testing::Test {
protected:
    // Runs the loop and tasks until `reply` came (native commands answer from real workers)
    // and what followed from the message has happened.
    BridgeReply send(const json& message) {
        std::optional<BridgeReply> reply;
        bridge.handle(message, [&reply](BridgeReply answer) {
            EXPECT_FALSE(reply.has_value()) << "answered twice";
            reply = std::move(answer);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!reply && std::chrono::steady_clock::now() < deadline) {
            ovicraft::testing::runUntilIdle(loop, tasks);
            if (!reply) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ovicraft::testing::runUntilIdle(loop, tasks);
        if (!reply) ADD_FAILURE() << "no reply to " << message.dump();
        return reply.value_or(host::CommandRejected{"no reply"});
    }

    BridgeReply call(const std::string& command, json args = json::object()) {
        return send(json{{"session", bridge.session()}, {"command", command}, {"args", std::move(args)}});
    }

    json resolved(const BridgeReply& reply) {
        if (const auto* rejected = std::get_if<host::CommandRejected>(&reply)) {
            ADD_FAILURE() << "rejected: " << rejected->text;
            return nullptr;
        }
        return std::get<json>(reply);
    }

    std::string rejected(const BridgeReply& reply) {
        if (const auto* rejection = std::get_if<host::CommandRejected>(&reply)) return rejection->text;
        ADD_FAILURE() << "resolved: " << std::get<json>(reply).dump();
        return {};
    }

    void hello() { resolved(send(json{{"command", "bridge.hello"}, {"args", json::object()}})); }

    std::vector<json> eventsNamed(std::string_view name) const {
        std::vector<json> found;
        for (const auto& event : events) {
            if (event["event"] == name) found.push_back(event["data"]);
        }
        return found;
    }

    // The texts of the error lines the page was shown.
    std::vector<std::string> errorsShown() {
        loop.runUntilIdle();
        std::vector<std::string> texts;
        for (const auto& line : eventsNamed("log")) {
            if (line["type"] == "error") texts.push_back(line["text"]);
        }
        return texts;
    }

    std::string dispatch(const json& action) {
        const auto reply = call("app.dispatch", json{{"action", action}});
        const auto* rejection = std::get_if<host::CommandRejected>(&reply);
        return rejection != nullptr ? rejection->text : "";
    }

    // Declared first, so that the sink it records into outlives the bridge's log sink.
    ovicraft::testing::LogCapture capture{log::LOG_DEBUG};
    ovicraft::testing::TempHost<> temp;
    tasks::QueueLoop loop;
    ovicraft::testing::ManualTaskRunner tasks;
    PageVerificationDialog verification{loop, tasks};
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles =
        std::make_shared<project::ProjectFileSystemHolder>(temp.host);
    core::DedurStore store{core::AppServices{loop, tasks, projectFiles, &verification}};
    settings::DedurConfig settings{temp.host};
    // The store's record of the moment, as the bridge holds it.
    state::StatePtr current;
    std::function<void()> unsubscribe =
        store.subscribe([this](const state::StatePtr& state, const state::Dispatch&) { current = state; });
    ScriptedDialogs dialogs{loop};
    ScriptedWindow window;
    std::vector<std::string> eventTexts;
    std::vector<json> events;
    PageBridge bridge{BridgeServices{loop, tasks, temp.host, dialogs, window, store, settings, projectFiles,
                                     &verification},
                      [this](const std::string& text) {
                          eventTexts.push_back(text);
                          events.push_back(json::parse(text));
                      }};
};

}  // namespace ovicraft::desktop::bridge_test
