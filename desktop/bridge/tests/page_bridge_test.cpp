#include "desktop/bridge/page_bridge.hpp"
#include "desktop/bridge/page_glyph.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

#include "bytes/base64.hpp"
#include "glyphs/bitmap_glyph.hpp"
#include "image/image_codec.hpp"
#include "image/tests/picture_files.hpp"
#include "log/log.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/manual_tasks.hpp"
#include "support/temp_host.hpp"
#include "version/version.hpp"

namespace ovicraft::desktop {
namespace {

using nlohmann::json;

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
image::RgbaImage previewPicture(const json& preview) {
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

json spriteGlyph(const std::string& path, std::int32_t frame, const std::string& filename = "", bool manual = true) {
    return json{{"kind", "sprite"}, {"filename", filename}, {"manual", manual}, {"path", path}, {"frame", frame}};
}

json with(json object, const std::string& key, json value) {
    object[key] = std::move(value);
    return object;
}

json without(json object, const std::string& key) {
    object.erase(key);
    return object;
}

bool isAscii(const std::string& text) {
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

TEST_F(PageBridgeTest, MalformedMessagesAreRejectedWithTheirTextAndChangeNothing) {
    hello();
    const auto session = bridge.session();
    const auto message = [&](std::string command, json args) {
        return json{{"session", session}, {"command", std::move(command)}, {"args", std::move(args)}};
    };
    const auto dispatchOf = [&](json action) { return message("app.dispatch", json{{"action", std::move(action)}}); };
    const auto glyphAction = [&](bool male, json glyph) {
        return dispatchOf(json{{"type", "SetGlyphAction"}, {"male", male}, {"glyph", std::move(glyph)}});
    };
    const json picture{{"kind", "bitmap"}, {"filename", "egg.c16"}, {"manual", true}};
    const std::vector<std::pair<json, std::string>> cases{
        {json::array({"host.os.platform"}), "a bridge message must be an object"},
        {json("host.os.platform"), "a bridge message must be an object"},
        {json{{"session", session}}, "a bridge message's \"command\" must be a string"},
        {json{{"session", session}, {"command", 7}}, "a bridge message's \"command\" must be a string"},
        {json{{"session", session}, {"command", "host.os.platform"}, {"args", json::array()}},
         "host.os.platform: the message's \"args\" must be an object"},
        {message("host.fs.remove", json::object()), "command host.fs.remove not found"},
        {message("host.fs.readBytes", json::object()), "host.fs.readBytes: the argument \"path\" must be a string"},
        {message("host.fs.readBytes", json{{"path", 3}}), "host.fs.readBytes: the argument \"path\" must be a string"},
        {message("host.fs.readBytes", json{{"path", std::string("/etc\0/passwd", 12)}}),
         "host.fs.readBytes: the argument \"path\" must be a path without NUL bytes"},
        {message("host.fs.writeBytes", json{{"path", temp.path("config/x")}, {"data", "not base64!"}}),
         "host.fs.writeBytes: the argument \"data\" must be Base64 of at most 268435456 bytes"},
        {message("host.fs.exists", json{{"path", temp.path("config")}, {"relativeToConfig", "yes"}}),
         "host.fs.exists: the argument \"relativeToConfig\" must be a boolean"},
        {message("host.window.setTitle", json{{"title", json::array()}}),
         "host.window.setTitle: the argument \"title\" must be a string"},
        {message("host.process.exit", json{{"code", 1.5}}),
         "host.process.exit: the argument \"code\" must be an integer from -2147483648 to 2147483647"},
        {message("host.dialog.open", json{{"filters", "c16"}}), "host.dialog.open: the argument \"filters\" must be an array"},
        {message("host.dialog.open", json{{"filters", json::array({json{{"name", "Sprites"}}})}}),
         "host.dialog.open filters: the argument \"extensions\" must be an array of strings"},
        {message("host.invoke", json{{"command", 1}}), "host.invoke: the argument \"command\" must be a string"},
        {message("host.invoke", json{{"command", "rm_rf"}, {"args", json::object()}}), "command rm_rf not found"},
        {message("app.dispatch", json::object()), "app.dispatch: the argument \"action\" must be an object"},
        {dispatchOf(json{{"name", "x"}}), "app.dispatch: the action's \"type\" must be a string"},
        {dispatchOf(json{{"type", "DeleteEverythingAction"}}),
         "app.dispatch: the page may not dispatch the action type \"DeleteEverythingAction\""},
        {dispatchOf(json{{"type", "CompileEggCompletedAction"}, {"outputFile", "/tmp/x.agents"}}),
         "app.dispatch: the page may not dispatch the action type \"CompileEggCompletedAction\""},
        {dispatchOf(json{{"type", "SetGlyphAction"}, {"glyph", nullptr}}),
         "app.dispatch SetGlyphAction: the argument \"male\" must be a boolean"},
        {dispatchOf(json{{"type", "SetGlyphAction"}, {"male", 1}, {"glyph", nullptr}}),
         "app.dispatch SetGlyphAction: the argument \"male\" must be a boolean"},
        {dispatchOf(json{{"type", "SetGlyphAction"}, {"male", true}}),
         "app.dispatch SetGlyphAction: the argument \"glyph\" must be an object or null"},
        {glyphAction(true, "a04a.c16"),
         "app.dispatch SetGlyphAction: the argument \"glyph\" must be an object"},
        {glyphAction(true, json{{"kind", "gif"}}),
         "app.dispatch SetGlyphAction glyph: the argument \"kind\" must be \"sprite\" or \"bitmap\""},
        {glyphAction(true, with(spriteGlyph("/b/a04a.c16", 9), "filename", 1)),
         "app.dispatch SetGlyphAction glyph: the argument \"filename\" must be a string"},
        {glyphAction(true, without(spriteGlyph("/b/a04a.c16", 9), "manual")),
         "app.dispatch SetGlyphAction glyph: the argument \"manual\" must be a boolean"},
        {glyphAction(true, spriteGlyph(std::string("/b\0.c16", 7), 9)),
         "app.dispatch SetGlyphAction glyph: the argument \"path\" must be a path without NUL bytes"},
        {glyphAction(false, with(spriteGlyph("/b/a04a.c16", 1), "frame", 2147483648LL)),
         "app.dispatch SetGlyphAction glyph: the argument \"frame\" must be an integer from -2147483648 to 2147483647"},
        {glyphAction(false, with(spriteGlyph("/b/a04a.c16", 1), "frame", 9.5)),
         "app.dispatch SetGlyphAction glyph: the argument \"frame\" must be an integer from -2147483648 to 2147483647"},
        {glyphAction(false, with(picture, "image", 1)),
         "app.dispatch SetGlyphAction glyph: the argument \"image\" must be a string"},
        {glyphAction(false, with(picture, "image", "picture-1")),
         "app.dispatch SetGlyphAction: the glyph's picture is no longer loaded"},
        {message("app.glyph.render", json::object()), "app.glyph.render: the argument \"glyph\" must be an object"},
        {message("app.glyph.render", json{{"glyph", with(picture, "image", "x")}}),
         "app.glyph.render: the glyph's picture is no longer loaded"},
        {message("app.glyph.pickPicture", json{{"male", true}, {"path", "/p/egg.png"}}),
         "app.glyph.pickPicture: the argument \"filename\" must be a string"},
        {message("app.glyph.pickPicture", json{{"path", "/p/egg.png"}, {"filename", "egg.c16"}}),
         "app.glyph.pickPicture: the argument \"male\" must be a boolean"},
        {message("app.settings.get", json{{"key", "x"}}), "app.settings.get: unknown setting \"x\""},
        {message("app.settings.get", json::object()), "app.settings.get: the argument \"key\" must be a string"},
        // Reserved: nothing but the page's four folders is the page's to touch.
        {message("app.settings.set", json{{"key", "last_att_root"}, {"value", "/a"}}),
         "app.settings.set: unknown setting \"last_att_root\""},
        {message("app.settings.set", json{{"key", "last_project_root"}, {"value", false}}),
         "app.settings.set: the argument \"value\" must be a string"},
        {message("app.project.setRoot", json{{"path", nullptr}}),
         "app.project.setRoot: the argument \"path\" must be a string"},
        {dispatchOf(json{{"type", "SetNameAction"}}),
         "app.dispatch SetNameAction: the argument \"name\" must be a string"},
        {dispatchOf(json{{"type", "SetProjectRootAction"}}),
         "app.dispatch SetProjectRootAction: the argument \"path\" must be a string or null"},
        {dispatchOf(json{{"type", "SetBreedSlotAction"}, {"slot", json{{"genus", 4}, {"breed", "a"}}}}),
         "app.dispatch SetBreedSlotAction slot: the argument \"genus\" must be an integer from 0 to 3"},
        {dispatchOf(json{{"type", "SetBreedSlotAction"}, {"slot", json{{"genus", 0}, {"breed", "ab"}}}}),
         "app.dispatch SetBreedSlotAction slot: the argument \"breed\" must be one letter"},
        {dispatchOf(json{{"type", "SetGenomeAction"}, {"gender", 3}, {"genomeFile", nullptr}}),
         "app.dispatch SetGenomeAction: the argument \"gender\" must be an integer from 0 to 2"},
        {dispatchOf(json{{"type", "SetGenomeAction"}, {"gender", 0}, {"genomeFile", json{{"filename", "x"}}}}),
         "app.dispatch SetGenomeAction genomeFile: the argument \"filepath\" must be a string"},
        {dispatchOf(json{{"type", "RequestCompileAction"}, {"outputFile", "/tmp/x.agents"}, {"time", "now"}}),
         "app.dispatch RequestCompileAction: the argument \"time\" must be a number"},
    };
    const auto eventsBefore = events.size();
    const auto fileSystem = projectFiles->vfs();
    for (const auto& [bad, text] : cases) {
        EXPECT_EQ(rejected(send(bad)), text) << bad.dump();
    }
    EXPECT_EQ(events.size(), eventsBefore);
    EXPECT_TRUE(window.titles.empty());
    EXPECT_TRUE(window.exitCodes.empty());
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(temp.host.title(), "Ovicraft");
    EXPECT_FALSE(std::filesystem::exists(temp.path("config/x")));
    EXPECT_FALSE(std::filesystem::exists(temp.path("config/ovicraft.config.json")));
    EXPECT_EQ(projectFiles->vfs(), fileSystem);
}

TEST_F(PageBridgeTest, OnlyTheLivePageSessionMayAct) {
    EXPECT_EQ(rejected(send(json{{"command", "host.os.platform"}})), "stale page session");
    hello();
    const auto first = bridge.session();
    EXPECT_EQ(resolved(call("host.os.platform")), "linux");
    EXPECT_EQ(rejected(send(json{{"session", first + "0"}, {"command", "host.os.platform"}})), "stale page session");
    EXPECT_EQ(rejected(send(json{{"session", 1}, {"command", "host.os.platform"}})), "stale page session");

    // A page loaded again says hello again: the page from before may no longer act.
    hello();
    EXPECT_NE(bridge.session(), first);
    EXPECT_EQ(rejected(send(json{{"session", first}, {"command", "app.dispatch"},
                                 {"args", json{{"action", json{{"type", "SetNameAction"}, {"name", "Old"}}}}}})),
              "stale page session");
    EXPECT_EQ(eventsNamed("state").back()["name"], nullptr);
}

TEST_F(PageBridgeTest, HelloPushesTheStateAndEachDispatchedChangePushesOneMore) {
    EXPECT_EQ(dispatch(json{{"type", "SetNameAction"}, {"name", "Early"}}), "stale page session");
    EXPECT_TRUE(events.empty());

    hello();
    ASSERT_EQ(eventsNamed("state").size(), 1u);
    const auto initial = eventsNamed("state").front();
    EXPECT_EQ(initial["name"], nullptr);
    EXPECT_EQ(initial["genomeGenus"], 0);
    EXPECT_EQ(initial["compiling"], false);
    EXPECT_EQ(initial["spriteFileCount"], nullptr);
    EXPECT_EQ(initial["availableSlots"], json::array());
    EXPECT_TRUE(initial["missing"].is_array() && !initial["missing"].empty());

    EXPECT_EQ(dispatch(json{{"type", "SetNameAction"}, {"name", "Spotted Norn"}}), "");
    ASSERT_EQ(eventsNamed("state").size(), 2u);
    EXPECT_EQ(eventsNamed("state").back()["name"], "Spotted Norn");

    EXPECT_EQ(dispatch(json{{"type", "SetBreedSlotAction"}, {"slot", json{{"genus", 1}, {"breed", "q"}}}}), "");
    EXPECT_EQ(dispatch(json{{"type", "SetGenomeAction"},
                            {"gender", 0},
                            {"genomeFile", json{{"filename", ""}, {"filepath", "resource:genomes/cfe.gen"}}}}),
              "");
    EXPECT_EQ(dispatch(json{{"type", "SetGenomeGenus"}, {"genus", 2.0}}), "");
    const auto last = eventsNamed("state").back();
    EXPECT_EQ(last["breedSlot"], (json{{"genus", 1}, {"breed", "q"}}));
    EXPECT_EQ(last["genomeGenus"], 2);
    EXPECT_EQ(last["defaultGenomeFile"]["filepath"], "resource:genomes/cfe.gen");
    // The name the program made up for the genome, marked as automatic.
    EXPECT_EQ(last["defaultGenomeFile"]["filename"], ":ettin.spotted.norn.cfe.gen");
    EXPECT_EQ(eventsNamed("state").size(), 5u);

    // A change that changes nothing is not pushed.
    EXPECT_EQ(dispatch(json{{"type", "SetGenomeGenus"}, {"genus", 2}}), "");
    EXPECT_EQ(eventsNamed("state").size(), 5u);
}

TEST_F(PageBridgeTest, AReadOutsideTheScopeIsRefusedUntilADialogPickGrantsTheFolder) {
    temp.root.write("project/a04a.c16", "sprite");
    temp.root.write("project/Body Data/a04a.att", "att");
    const auto project = temp.path("project");
    hello();
    EXPECT_EQ(rejected(call("host.fs.readBytes", json{{"path", project + "/a04a.c16"}})),
              "path not allowed on the configured scope: " + project + "/a04a.c16");
    EXPECT_EQ(rejected(call("host.fs.listDirectory", json{{"path", project}})),
              "path not allowed on the configured scope: " + project);

    dialogs.openAnswers.push_back(std::vector<std::string>{project});
    EXPECT_EQ(resolved(call("host.dialog.open", json{{"title", "Project"}, {"directory", true}, {"recursive", true},
                                                      {"defaultPath", nullptr}})),
              project);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].title, "Project");

    EXPECT_EQ(resolved(call("host.fs.listDirectory", json{{"path", project}})),
              (json::array({json{{"path", project + "/Body Data"}, {"isDirectory", true}},
                            json{{"path", project + "/a04a.c16"}, {"isDirectory", false}}})));
    EXPECT_EQ(resolved(call("host.fs.readBytes", json{{"path", project + "/a04a.c16"}})), bytes::encodeBase64(bytes::Bytes{'s', 'p', 'r', 'i', 't', 'e'}));
    EXPECT_EQ(resolved(call("host.fs.readBytes", json{{"path", project + "/Body Data/a04a.att"}})), "YXR0");
    EXPECT_EQ(resolved(call("host.fs.exists", json{{"path", project + "/none.c16"}})), false);
}

TEST_F(PageBridgeTest, EachKindOfPickGrantsExactlyWhatAChooserGrants) {
    struct Case {
        std::string name;
        json args;
        std::vector<std::string> picked;
        std::vector<std::string> allowed;
        std::vector<std::string> refused;
        json result;
    };
    temp.root.write("f/a.gen", "a");
    temp.root.write("f/b.gen", "b");
    temp.root.write("f/sub/c.gen", "c");
    const auto f = temp.path("f");
    const std::vector<Case> cases{
        {"folder, recursive", json{{"directory", true}, {"recursive", true}}, {f}, {f + "/a.gen", f + "/sub/c.gen"}, {}, f},
        {"folder", json{{"directory", true}}, {f}, {f + "/a.gen"}, {f + "/sub/c.gen"}, f},
        {"file", json::object(), {f + "/a.gen"}, {f + "/a.gen"}, {f + "/b.gen"}, f + "/a.gen"},
        {"file, multiple", json{{"multiple", true}}, {f + "/b.gen"}, {f + "/b.gen"}, {f + "/a.gen"},
         json::array({f + "/b.gen"})},
        // A chooser that answers more than the page asked for grants only what the page hears of.
        {"file, two answered", json::object(), {f + "/a.gen", f + "/b.gen"}, {f + "/a.gen"}, {f + "/b.gen"},
         f + "/a.gen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ovicraft::testing::TempHost<> fresh;
        PageBridge pageBridge{
            BridgeServices{loop, tasks, fresh.host, dialogs, window, store, settings, projectFiles, nullptr},
                              [](const std::string&) {}};
        std::optional<BridgeReply> reply;
        pageBridge.handle(json{{"command", "bridge.hello"}}, [](BridgeReply) {});
        const auto ask = [&](const std::string& command, json args) {
            reply.reset();
            pageBridge.handle(json{{"session", pageBridge.session()}, {"command", command}, {"args", std::move(args)}},
                              [&](BridgeReply answer) { reply = std::move(answer); });
            ovicraft::testing::runUntilIdle(loop, tasks);
            return reply.value_or(host::CommandRejected{"no reply"});
        };
        dialogs.openAnswers.push_back(c.picked);
        EXPECT_EQ(resolved(ask("host.dialog.open", c.args)), c.result);
        for (const auto& path : c.allowed) EXPECT_TRUE(std::holds_alternative<json>(ask("host.fs.readBytes", json{{"path", path}}))) << path;
        for (const auto& path : c.refused) EXPECT_EQ(rejected(ask("host.fs.readBytes", json{{"path", path}})), "path not allowed on the configured scope: " + path);
    }
}

TEST_F(PageBridgeTest, ASavePickMakesTheOutputWritableAndACancelAnswersNull) {
    hello();
    const auto output = temp.path("out.agents");
    EXPECT_EQ(rejected(call("host.fs.writeBytes", json{{"path", output}, {"data", "UEFSRg=="}})),
              "path not allowed on the configured scope: " + output);
    dialogs.saveAnswers.push_back(std::nullopt);
    EXPECT_EQ(resolved(call("host.dialog.save", json{{"defaultPath", ":/x/Spotted.agents"}})), nullptr);
    dialogs.saveAnswers.push_back(output);
    EXPECT_EQ(resolved(call("host.dialog.save", json::object())), output);
    EXPECT_EQ(resolved(call("host.fs.writeBytes", json{{"path", output}, {"data", "UEFSRg=="}})), nullptr);
    EXPECT_EQ(ovicraft::testing::readFileBytes(output), (bytes::Bytes{'P', 'A', 'R', 'F'}));
    EXPECT_EQ(resolved(call("host.dialog.open", json::object())), nullptr);
}

TEST_F(PageBridgeTest, AProposedOutputThatIsALinkIsNotProposedByItsName) {
    hello();
    std::filesystem::create_directories(temp.path("breed"));
    const auto elsewhere = temp.root.write("bashrc", "export SECRET=1").string();
    std::filesystem::create_symlink(elsewhere, temp.path("breed/Spotted.agents"));
    temp.root.write("breed/Plain.agents", "an earlier agent");
    const struct {
        std::string proposed;
        std::optional<std::string> handedToTheChooser;
    } cases[] = {
        {temp.path("breed/Spotted.agents"), temp.path("breed")},
        {temp.path("breed/Plain.agents"), temp.path("breed/Plain.agents")},
        {temp.path("breed/New.agents"), temp.path("breed/New.agents")},
    };
    for (const auto& c : cases) {
        dialogs.saveAnswers.push_back(std::nullopt);
        EXPECT_EQ(resolved(call("host.dialog.save", json{{"defaultPath", c.proposed}})), nullptr);
        ASSERT_FALSE(dialogs.saved.empty());
        EXPECT_EQ(dialogs.saved.back().defaultPath, c.handedToTheChooser) << c.proposed;
    }
}

TEST_F(PageBridgeTest, HostServicesAnswerThroughTheBridge) {
    hello();
    EXPECT_EQ(resolved(call("host.app.version")), std::string(APP_VERSION));
    EXPECT_EQ(resolved(call("host.path.appConfigDirectory")), temp.path("config"));
    EXPECT_EQ(resolved(call("host.path.resolveResource", json{{"path", "genomes/cfe.gen"}})),
              temp.path("resources/genomes/cfe.gen"));
    EXPECT_EQ(resolved(call("host.fs.createDirectory", json{{"path", temp.path("config")}, {"recursive", true}})),
              nullptr);
    EXPECT_EQ(resolved(call("host.fs.writeText", json{{"name", "settings.json"}, {"text", "{}"}})), nullptr);
    EXPECT_EQ(resolved(call("host.fs.readText", json{{"name", "settings.json"}})), "{}");
    EXPECT_EQ(resolved(call("host.fs.exists", json{{"path", "settings.json"}, {"relativeToConfig", true}})), true);

    EXPECT_EQ(resolved(call("host.window.setTitle", json{{"title", "A title of the page's choosing"}})), nullptr);
    EXPECT_EQ(window.titles, std::vector<std::string>{"A title of the page's choosing"});
    EXPECT_EQ(temp.host.title(), "A title of the page's choosing");

    EXPECT_EQ(resolved(call("host.dialog.message", json{{"text", "Failed to load"}, {"title", "Error"}})), nullptr);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Failed to load"});

    // The companion genome admitted by a native command on the host's workers becomes readable.
    temp.root.write("g/base.gen.gno", "notes");
    EXPECT_EQ(resolved(call("host.invoke", json{{"command", "is_dir"}, {"args", json{{"path", temp.path("g")}}}})),
              true);
    EXPECT_EQ(rejected(call("host.invoke", json{{"command", "is_dir"}})),
              rejected(call("host.invoke", json{{"command", "is_dir"}, {"args", json::object()}})));
    EXPECT_EQ(resolved(call("host.invoke", json{{"command", "add_gno"}, {"args", json{{"path", temp.path("g/base.gen")}}}})),
              true);
    EXPECT_EQ(resolved(call("host.fs.readBytes", json{{"path", temp.path("g/base.gen.gno")}})), "bm90ZXM=");

    EXPECT_EQ(resolved(call("host.process.exit", json{{"code", 3}})), nullptr);
    EXPECT_EQ(window.exitCodes, std::vector<int>{3});
}

TEST_F(PageBridgeTest, LogLinesReachThePageFromAnyThreadOnceItSaidHello) {
    log::Log::w("%DEBUG%before the page");
    loop.runUntilIdle();
    EXPECT_TRUE(eventsNamed("log").empty());
    EXPECT_EQ(capture.messages("warning"), std::vector<std::string>{"%DEBUG%before the page"});

    hello();
    std::thread worker([] { log::Log::iWith(log::LOG_DEBUG, "Inlining 100%", {.color = log::LoggerColor::GREEN}); });
    worker.join();
    log::Log::e("Failed to compile egg");
    loop.runUntilIdle();
    EXPECT_EQ(eventsNamed("log"),
              (std::vector<json>{
                  json{{"type", "info"}, {"text", "%DEBUG%Inlining 100%"}, {"color", "GREEN"}, {"replace", false}},
                  json{{"type", "error"}, {"text", "Failed to compile egg"}, {"color", nullptr}, {"replace", false}}}));
    EXPECT_EQ(capture.entries().size(), 1u);
}

TEST_F(PageBridgeTest, FileNamesStayDataInAsciiEventsEvenWhenTheyAreNotUtf8) {
    const std::string hostile = "<img src=x onerror=alert(1)>\xff\"'";
    std::filesystem::create_directories(temp.path(hostile));
    temp.host.scope().allowDirectory(temp.path(hostile), true);
    hello();
    EXPECT_EQ(dispatch(json{{"type", "SetProjectRootAction"}, {"path", temp.path(hostile)}}), "");
    ovicraft::testing::runUntilIdle(loop, tasks);
    log::Log::i("Scanning " + hostile);
    loop.runUntilIdle();

    for (const auto& text : eventTexts) EXPECT_TRUE(isAscii(text)) << text;
    const std::string shown = temp.path("<img src=x onerror=alert(1)>\xEF\xBF\xBD\"'");
    EXPECT_EQ(eventsNamed("state").back()["projectFolder"], shown);
    EXPECT_EQ(eventsNamed("log").back()["text"], "Scanning <img src=x onerror=alert(1)>\xEF\xBF\xBD\"'");
    // A rejection naming such a path is valid text as well.
    EXPECT_EQ(rejected(call("host.fs.readBytes", json{{"path", "/nowhere/" + hostile}})),
              "path not allowed on the configured scope: /nowhere/<img src=x onerror=alert(1)>\xEF\xBF\xBD\"'");
}

TEST_F(PageBridgeTest, TheVerificationDialogShowsStatisticsWorkedOutInATaskAndClosesOnTheNextAction) {
    hello();
    const auto request = json{{"session", bridge.session()},
                              {"command", "app.dispatch"},
                              {"args", json{{"action", json{{"type", "RequestCompileWithVerificationAction"}}}}}};
    // Closed before its statistics were worked out: the page never sees that opening.
    bridge.handle(request, [](BridgeReply) {});
    loop.runUntilIdle();
    EXPECT_EQ(tasks.pending(), 1u);
    verification.close();
    ovicraft::testing::runUntilIdle(loop, tasks);
    EXPECT_TRUE(eventsNamed("verification.show").empty());
    events.clear();

    bridge.handle(request, [](BridgeReply) {});
    loop.runUntilIdle();
    EXPECT_TRUE(eventsNamed("verification.show").empty());
    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(eventsNamed("verification.show").size(), 1u);
    EXPECT_TRUE(eventsNamed("verification.show")[0]["stats"].is_array());
    EXPECT_TRUE(verification.isOpen());

    EXPECT_EQ(dispatch(json{{"type", "CompileEggCancelledAction"}}), "");
    EXPECT_EQ(eventsNamed("verification.close"), std::vector<json>{nullptr});
    EXPECT_EQ(eventsNamed("compile").back(), (json{{"type", "CompileEggCancelledAction"}}));
    // Closed already: a further action closes nothing.
    EXPECT_EQ(dispatch(json{{"type", "SetNameAction"}, {"name", "x"}}), "");
    EXPECT_EQ(eventsNamed("verification.close").size(), 1u);
}

TEST_F(PageBridgeTest, TheVerificationDialogListsTheFilesLeadingOutsideTheProjectAndTheRequestCarriesTheAnswer) {
    temp.root.write("shared/b04a.c16", "elsewhere");
    temp.root.write("project/a04a.c16", "sprite");
    const auto project = temp.path("project");
    std::filesystem::create_symlink(temp.path("shared/b04a.c16"), project + "/b04a.c16");
    temp.host.scope().allowDirectory(project, true);
    hello();
    EXPECT_EQ(dispatch(json{{"type", "SetProjectRootAction"}, {"path", project}}), "");
    ovicraft::testing::runUntilIdle(loop, tasks);
    EXPECT_EQ(dispatch(json{{"type", "RequestCompileWithVerificationAction"}}), "");
    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(eventsNamed("verification.show").size(), 1u);
    EXPECT_EQ(eventsNamed("verification.show")[0]["outside"], json::array({project + "/b04a.c16"}));

    EXPECT_EQ(dispatch(json{{"type", "RequestCompileAction"}, {"outputFile", temp.path("x.agents")}, {"time", 1},
                            {"allowOutside", "yes"}}),
              "app.dispatch RequestCompileAction: the argument \"allowOutside\" must be a boolean");
}

TEST_F(PageBridgeTest, ACompileRequestReportsItsEventsToThePage) {
    hello();
    EXPECT_EQ(dispatch(json{{"type", "RequestCompileAction"}, {"outputFile", temp.path("x.agents")}, {"time", 1.5e12}}),
              "");
    const auto compile = eventsNamed("compile");
    ASSERT_EQ(compile.size(), 2u);
    EXPECT_EQ(compile[0], (json{{"type", "CompileEggStartedAction"}, {"outputFile", temp.path("x.agents")}}));
    EXPECT_EQ(compile[1]["type"], "CompileEggFailedAction");
    EXPECT_TRUE(compile[1]["message"].is_string());
}

TEST_F(PageBridgeTest, ASpriteGlyphFromThePageReachesTheStateAndSharesTheFrameListOfItsSprite) {
    hello();
    const auto sprite = temp.path("breed/a04q.c16");
    const auto male = spriteGlyph(sprite, 9, "spotted_m.c16");
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", true}, {"glyph", male}}), "");
    EXPECT_EQ(eventsNamed("state").back()["maleGlyph"], male);

    const auto female = spriteGlyph(sprite, 3, ":spotted_f", false);
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", female}}), "");
    EXPECT_EQ(eventsNamed("state").back()["femaleGlyph"], female);
    const auto& maleGlyph = std::get<glyphs::SpriteGlyph>(*current->maleGlyph);
    const auto& femaleGlyph = std::get<glyphs::SpriteGlyph>(*current->femaleGlyph);
    EXPECT_TRUE(maleGlyph.manual());
    EXPECT_FALSE(femaleGlyph.manual());
    EXPECT_EQ(femaleGlyph.frame(), 3);
    ASSERT_TRUE(maleGlyph.frames());
    // One read of the sprite for both glyphs.
    EXPECT_EQ(femaleGlyph.frames(), maleGlyph.frames());

    const auto otherSprite = spriteGlyph(temp.path("breed/a04r.c16"), 9);
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", otherSprite}}), "");
    EXPECT_NE(std::get<glyphs::SpriteGlyph>(*current->femaleGlyph).frames(),
              std::get<glyphs::SpriteGlyph>(*current->maleGlyph).frames());

    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", nullptr}}), "");
    EXPECT_EQ(eventsNamed("state").back()["femaleGlyph"], nullptr);
    EXPECT_FALSE(current->femaleGlyph);
}

TEST_F(PageBridgeTest, ASpriteGlyphRendersAsA60By60PngWithItsSpritesFrameCount) {
    std::vector<image::RgbaImage> frames(12, image::RgbaImage(8, 8));
    for (auto& frame : frames) {
        for (std::int32_t i = 0; i < 8; ++i) frame.at(i, i) = image::Rgba{248, 0, 0, 255};
    }
    temp.root.write("breed/a04q.c16", sprites::testing::compiledC16(frames));
    temp.host.scope().allowDirectory(temp.path("breed"), true);
    const auto sprite = temp.path("breed/a04q.c16");
    hello();

    struct Case {
        std::string name;
        json glyph;
        bool image;
        json frames;
    };
    const std::vector<Case> cases{
        {"a frame of the sprite", spriteGlyph(sprite, 9), true, 12},
        {"its last frame", spriteGlyph(sprite, 11), true, 12},
        {"a frame past its end", spriteGlyph(sprite, 12), false, 12},
        {"a negative frame", spriteGlyph(sprite, -1), false, 12},
        {"a sprite that is not there", spriteGlyph(temp.path("breed/a04r.c16"), 9), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto preview = resolved(call("app.glyph.render", json{{"glyph", c.glyph}}));
        EXPECT_EQ(preview["frames"], c.frames);
        if (c.image) {
            const auto picture = previewPicture(preview);
            EXPECT_EQ(picture.width, 60);
            EXPECT_EQ(picture.height, 60);
        } else {
            EXPECT_EQ(preview["image"], nullptr);
        }
    }
}

TEST_F(PageBridgeTest, APickedPictureBecomesTheGlyphWhoseIdRendersAndSurvivesARename) {
    const std::vector<bytes::Bytes> rows(2, bytes::Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128});
    temp.root.write("pictures/egg.png", image::testing::makePng(3, 2, 6, rows));
    temp.root.write("pictures/broken.png", "\x89PNG");
    temp.host.scope().allowDirectory(temp.path("pictures"), true);
    hello();

    const auto picked = resolved(call(
        "app.glyph.pickPicture", json{{"male", false}, {"path", temp.path("pictures/egg.png")}, {"filename", "egg.c16"}}));
    ASSERT_TRUE(picked.is_object());
    EXPECT_EQ(without(picked, "image"), (json{{"kind", "bitmap"}, {"filename", "egg.c16"}, {"manual", true}}));
    ASSERT_TRUE(picked["image"].is_string());
    EXPECT_EQ(eventsNamed("state").back()["femaleGlyph"], picked);
    EXPECT_EQ(current->maleGlyph, std::nullopt);

    const auto preview = resolved(call("app.glyph.render", json{{"glyph", picked}}));
    EXPECT_EQ(preview["frames"], nullptr);
    const auto shown = previewPicture(preview);
    EXPECT_EQ(shown.width, 3);
    EXPECT_EQ(shown.height, 2);
    EXPECT_EQ(shown.at(2, 1), (image::Rgba{0, 0, 255, 128}));

    // A rename keeps the picture object itself, and with it the id.
    auto picture = std::get<glyphs::BitmapGlyph>(*current->femaleGlyph).bitmap32();
    const auto renamed = with(picked, "filename", "spotted_f.c16");
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", renamed}}), "");
    EXPECT_EQ(eventsNamed("state").back()["femaleGlyph"], renamed);
    EXPECT_EQ(std::get<glyphs::BitmapGlyph>(*current->femaleGlyph).bitmap32(), picture);
    EXPECT_EQ(std::get<glyphs::BitmapGlyph>(*current->femaleGlyph).filename(), "spotted_f.c16");

    // An undecodable picture is logged and answered null; the glyph stays.
    const auto states = eventsNamed("state").size();
    EXPECT_EQ(resolved(call("app.glyph.pickPicture", json{{"male", false},
                                                          {"path", temp.path("pictures/broken.png")},
                                                          {"filename", "broken.c16"}})),
              nullptr);
    EXPECT_EQ(eventsNamed("state").size(), states);
    EXPECT_EQ(std::get<glyphs::BitmapGlyph>(*current->femaleGlyph).bitmap32(), picture);
    const auto errors = errorsShown();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot use broken.png as a glyph: it is not a PNG, BMP, JPEG or GIF picture");

    // Once no state holds the picture, its id names nothing.
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", nullptr}}), "");
    picture.reset();
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", renamed}}),
              "app.dispatch SetGlyphAction: the glyph's picture is no longer loaded");
    EXPECT_EQ(rejected(call("app.glyph.render", json{{"glyph", renamed}})),
              "app.glyph.render: the glyph's picture is no longer loaded");
}

TEST_F(PageBridgeTest, ALargePictureIsPreviewedScaledDownToItsShape) {
    // 600 by 300, its left half red and its right half blue.
    bytes::Bytes row;
    for (int x = 0; x < 600; ++x) {
        const bytes::Bytes pixel = x < 300 ? bytes::Bytes{255, 0, 0, 255} : bytes::Bytes{0, 0, 255, 255};
        row.insert(row.end(), pixel.begin(), pixel.end());
    }
    temp.root.write("pictures/photo.png", image::testing::makePng(600, 300, 6, std::vector<bytes::Bytes>(300, row)));
    temp.host.scope().allowDirectory(temp.path("pictures"), true);
    hello();

    const auto picked = resolved(call(
        "app.glyph.pickPicture", json{{"male", true}, {"path", temp.path("pictures/photo.png")}, {"filename", "photo"}}));
    ASSERT_TRUE(picked.is_object());
    const auto shown = previewPicture(resolved(call("app.glyph.render", json{{"glyph", picked}})));
    EXPECT_EQ(shown.width, PREVIEW_MAX_SIDE);
    EXPECT_EQ(shown.height, PREVIEW_MAX_SIDE / 2);
    EXPECT_EQ(shown.at(0, 0), (image::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(shown.at(PREVIEW_MAX_SIDE - 1, PREVIEW_MAX_SIDE / 2 - 1), (image::Rgba{0, 0, 255, 255}));
    // The glyph itself keeps the picture as it was loaded.
    EXPECT_EQ(std::get<glyphs::BitmapGlyph>(*current->maleGlyph).bitmap32()->width, 600);
}

TEST_F(PageBridgeTest, APictureOutsideTheScopeIsAFailedPickThatChangesNothing) {
    temp.root.write("elsewhere/egg.png", image::testing::makePng(1, 1, 6, {bytes::Bytes{1, 2, 3, 255}}));
    hello();
    const auto states = eventsNamed("state").size();
    EXPECT_EQ(resolved(call("app.glyph.pickPicture",
                            json{{"male", true}, {"path", temp.path("elsewhere/egg.png")}, {"filename", "egg.c16"}})),
              nullptr);
    EXPECT_EQ(eventsNamed("state").size(), states);
    const auto errors = errorsShown();
    ASSERT_FALSE(errors.empty());
    // A file outside what the user granted is, to the page, a file that is not there.
    EXPECT_EQ(errors.back(), "Cannot use egg.png as a glyph: Cannot read bytes. File: <" + temp.path("elsewhere/egg.png") +
                                 "> does not exist");
}

TEST_F(PageBridgeTest, SettingsAreReadAndWrittenByKeyInTheConfigurationFolder) {
    hello();
    EXPECT_EQ(resolved(call("app.settings.get", json{{"key", "last_glyph_directory"}})), nullptr);
    EXPECT_EQ(resolved(call("app.settings.set", json{{"key", "last_glyph_directory"}, {"value", "/pictures"}})), true);
    EXPECT_EQ(resolved(call("app.settings.set", json{{"key", "last_agents_directory"}, {"value", "/eggs"}})), true);
    EXPECT_EQ(resolved(call("app.settings.get", json{{"key", "last_glyph_directory"}})), "/pictures");
    EXPECT_EQ(resolved(call("app.settings.get", json{{"key", "last_agents_directory"}})), "/eggs");
    EXPECT_EQ(resolved(call("app.settings.get", json{{"key", "last_project_root"}})), nullptr);

    const auto file = ovicraft::testing::readFileBytes(temp.path("config/ovicraft.config.json"));
    EXPECT_EQ(json::parse(file.begin(), file.end()),
              (json{{"last_glyph_directory", "/pictures"}, {"last_agents_directory", "/eggs"}}));
    // Kept across runs: a new reader finds them.
    settings::DedurConfig nextRun(temp.host);
    EXPECT_EQ(nextRun.getLastGlyphDirectory(), "/pictures");
}

TEST_F(PageBridgeTest, ANewProjectFolderMakesAFreshProjectFileSystem) {
    hello();
    const auto before = projectFiles->vfs();
    EXPECT_EQ(resolved(call("app.project.setRoot", json{{"path", temp.path("breed")}})), nullptr);
    EXPECT_NE(projectFiles->vfs(), before);
}

}  // namespace
}  // namespace ovicraft::desktop
