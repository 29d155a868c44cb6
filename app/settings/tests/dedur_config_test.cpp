/*
 * Exercises the remembered folders against real files under a temporary host, comparing the exact
 * bytes on disk with what the getters answer. A table of key, getter and setter lets the same
 * checks run over the five settings. The cases cover odd file contents, the change from reading
 * the file to answering from memory, failures to read, write, serialise and create the folder, and
 * setters racing on several threads. Where file and memory could differ, a second object is opened
 * to read the file afresh.
 */
#include "settings/dedur_config.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/failure_of.hpp"
#include "support/log_capture.hpp"
#include "support/temp_host.hpp"

namespace ovicraft::settings {
namespace {

using ovicraft::testing::failureOf;
using ovicraft::testing::LogCapture;

// Member function pointers let one loop drive any setting on any object, called as
// (settings.*setting.get)().
struct Setting {
    std::string_view key;
    std::optional<std::string> (DedurConfig::*get)();
    bool (DedurConfig::*set)(const std::string&);
};

// The keys are spelled out here rather than shared with the implementation, so a renamed key,
// which would orphan existing users' files, fails the tests.
constexpr Setting SETTINGS[] = {
    {"last_project_root", &DedurConfig::getLastProjectRoot, &DedurConfig::setLastProjectRoot},
    {"last_genetics_directory", &DedurConfig::getLastGeneticsDirectory, &DedurConfig::setLastGeneticsDirectory},
    {"last_agents_directory", &DedurConfig::getLastAgentsDirectory, &DedurConfig::setLastAgentsDirectory},
    {"last_glyph_directory", &DedurConfig::getLastGlyphDirectory, &DedurConfig::setLastGlyphDirectory},
    {"last_att_root", &DedurConfig::getLastAttPath, &DedurConfig::setLastAttRoot},
};

class DedurConfigTest : public ::testing::Test, public ovicraft::testing::TempHost<> {
protected:
    std::filesystem::path settingsPath() const { return path("config/ovicraft.config.json"); }
    void writeSettings(std::string_view text) const { root.write("config/ovicraft.config.json", text); }
    std::string settingsText() const {
        const auto bytes = ovicraft::testing::readFileBytes(settingsPath());
        return std::string(bytes.begin(), bytes.end());
    }

    // Console diagnostics are dropped in the product; switched on here to see them.
    LogCapture log{log::LOG_CONSOLE};
    // The host lives in a base class, so it is built before this member and outlives it; the
    // config keeps a reference to it.
    DedurConfig config{host};
};

TEST_F(DedurConfigTest, EachSettingIsItsOwnMemberAndTheFirstSetterCreatesTheFile) {
    for (const auto& setting : SETTINGS) {
        SCOPED_TRACE(setting.key);
        // A new host for each setting, so the file compared below can hold one member and nothing
        // left over from the previous turn.
        ovicraft::testing::TempHost<> fresh;
        DedurConfig settings(fresh.host);
        for (const auto& each : SETTINGS) EXPECT_EQ((settings.*each.get)(), std::nullopt);
        // The reads alone created the folder: load() ensures it before looking for the file.
        EXPECT_TRUE(std::filesystem::is_directory(fresh.path("config")));

        EXPECT_TRUE((settings.*setting.set)("/home/u/folder"));
        const auto bytes = ovicraft::testing::readFileBytes(fresh.path("config/ovicraft.config.json"));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                  "{\"" + std::string(setting.key) + "\":\"/home/u/folder\"}");
        // `settings` now answers from memory, while this new object has saved nothing and must
        // read the file.
        DedurConfig reread(fresh.host);
        for (const auto& each : SETTINGS) {
            // The other four must stay empty, which catches two settings sharing a key or a getter
            // paired with the wrong one.
            const auto expected = each.key == setting.key ? std::optional<std::string>("/home/u/folder") : std::nullopt;
            EXPECT_EQ((settings.*each.get)(), expected) << each.key;
            EXPECT_EQ((reread.*each.get)(), expected) << each.key;
        }
    }
    // A missing file is the normal first run, so it must not be logged.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(DedurConfigTest, LoadsWhatTheFileHoldsAndWritesBackEveryMemberInOrder) {
    struct Case {
        std::string_view name;
        std::string_view content;
        std::optional<std::string> projectRoot;
        std::string_view loggedPrefix;  // empty: nothing logged
        std::string_view afterSettingAgents;
    };
    // Text that does not parse is logged, and an empty file counts as such. An array or a string
    // parses but is no object, so it is dropped silently. In the remaining rows unknown, null and
    // non-string members must survive the save, in their old order.
    const Case cases[] = {
        {"not JSON", "last_project_root=/p", std::nullopt,
         "%@CONSOLE%Failed to load existing config; parse_error: [json.exception.parse_error.101]",
         R"({"last_agents_directory":"/agents"})"},
        {"empty file", "", std::nullopt,
         "%@CONSOLE%Failed to load existing config; parse_error: [json.exception.parse_error.101]",
         R"({"last_agents_directory":"/agents"})"},
        {"an array", "[1]", std::nullopt, "", R"({"last_agents_directory":"/agents"})"},
        {"a string", R"("/p")", std::nullopt, "", R"({"last_agents_directory":"/agents"})"},
        {"unknown member first, indented", "{\n  \"zeta\": {\"k\": [1, 2]},\n  \"last_project_root\": \"/p\"\n}\n", "/p",
         "", R"({"zeta":{"k":[1,2]},"last_project_root":"/p","last_agents_directory":"/agents"})"},
        {"member replaced in place", R"({"last_agents_directory":"/old","last_project_root":"/p","x":null})", "/p", "",
         R"({"last_agents_directory":"/agents","last_project_root":"/p","x":null})"},
        {"a member that is not a string", R"({"last_project_root":7})", std::nullopt, "",
         R"({"last_project_root":7,"last_agents_directory":"/agents"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ovicraft::testing::TempHost<> fresh;
        fresh.root.write("config/ovicraft.config.json", c.content);
        LogCapture captured{log::LOG_CONSOLE};
        DedurConfig settings(fresh.host);
        EXPECT_EQ(settings.getLastProjectRoot(), c.projectRoot);
        // Collected before the setter runs: nothing is saved yet, so the setter loads the file
        // again and would log a second error for the same bad text.
        const auto errors = captured.messages("error");
        if (c.loggedPrefix.empty()) {
            EXPECT_TRUE(captured.entries().empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_TRUE(errors[0].starts_with(c.loggedPrefix)) << errors[0];
            EXPECT_NE(errors[0].find('\n'), std::string::npos) << "a line break before the trace";
        }

        EXPECT_TRUE(settings.setLastAgentsDirectory("/agents"));
        const auto bytes = ovicraft::testing::readFileBytes(fresh.path("config/ovicraft.config.json"));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.afterSettingAgents);
        // Answered from memory now, and it must match what the file gave before the save.
        EXPECT_EQ(settings.getLastProjectRoot(), c.projectRoot);
    }
}

TEST_F(DedurConfigTest, ReadsTheFileUntilTheFirstSaveThenAnswersFromMemory) {
    writeSettings(R"({"last_project_root":"/one"})");
    EXPECT_EQ(config.getLastProjectRoot(), "/one");
    // Nothing has been saved yet, so the same object must notice a change made behind its back.
    writeSettings(R"({"last_project_root":"/two"})");
    EXPECT_EQ(config.getLastProjectRoot(), "/two");

    EXPECT_TRUE(config.setLastGlyphDirectory("/glyphs"));
    // The setter loaded "/two" and remembered it with "/glyphs". This outside edit comes after
    // that save, so neither "/three" nor "/elsewhere" may show up in the getters or in the next
    // write.
    writeSettings(R"({"last_project_root":"/three","last_glyph_directory":"/elsewhere"})");
    EXPECT_EQ(config.getLastProjectRoot(), "/two");
    EXPECT_EQ(config.getLastGlyphDirectory(), "/glyphs");
    // The next save starts from the remembered object, not from the file.
    EXPECT_TRUE(config.setLastAgentsDirectory("/agents"));
    EXPECT_EQ(settingsText(),
              R"({"last_project_root":"/two","last_glyph_directory":"/glyphs","last_agents_directory":"/agents"})");
}

TEST_F(DedurConfigTest, AFileThatCannotBeReadCountsAsMissingAndIsLogged) {
    // A folder takes the file's own path, so the name exists but reading it as text is refused.
    std::filesystem::create_directories(settingsPath());
    EXPECT_EQ(config.getLastProjectRoot(), std::nullopt);
    const auto errors = log.messages("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("%@CONSOLE%Failed to read config; HostRejection: Cannot read ")) << errors[0];
    // Ends right after the line break that logConsoleError puts before the trace, so the trace is
    // empty for this failure.
    EXPECT_TRUE(errors[0].ends_with("it is a directory, not a regular file\n")) << errors[0];
}

TEST_F(DedurConfigTest, AFailedWriteAnswersFalseSilentlyAndKeepsTheSavedSettings) {
    ASSERT_TRUE(config.setLastProjectRoot("/p"));
    // Swapping the file for a folder of the same name makes the write fail, while the
    // configuration folder itself is still there and ensureDirectory() succeeds.
    std::filesystem::remove(settingsPath());
    std::filesystem::create_directories(settingsPath());

    EXPECT_FALSE(config.setLastAgentsDirectory("/lost"));
    EXPECT_TRUE(log.entries().empty());
    // Answered from the object of the first save; the path on disk is a folder at this point.
    EXPECT_EQ(config.getLastProjectRoot(), "/p");
    EXPECT_EQ(config.getLastAgentsDirectory(), std::nullopt);

    std::filesystem::remove(settingsPath());
    EXPECT_TRUE(config.setLastGlyphDirectory("/g"));
    // "/lost" is absent: the failed setter changed a copy that was thrown away, so this save
    // started from "/p" alone.
    EXPECT_EQ(settingsText(), R"({"last_project_root":"/p","last_glyph_directory":"/g"})");
}

TEST_F(DedurConfigTest, AValueThatCannotBeWrittenAsJsonIsLoggedAndNotSaved) {
    ASSERT_TRUE(config.setLastProjectRoot("/p"));
    // The bytes are '/', 'b', 'a', 'd', 0xFF, which puts the invalid one at index 4, as the
    // message says. Unlike a failed write, this failure is logged.
    EXPECT_FALSE(config.setLastAgentsDirectory("/bad\xff"));
    EXPECT_EQ(log.messages("error"),
              std::vector<std::string>{"%@CONSOLE%Failed to save config; type_error: "
                                       "[json.exception.type_error.316] invalid UTF-8 byte at index 4: 0xFF\n"});
    EXPECT_EQ(settingsText(), R"({"last_project_root":"/p"})");
    EXPECT_EQ(config.getLastAgentsDirectory(), std::nullopt);
}

TEST_F(DedurConfigTest, AConfigurationFolderThatCannotBeMadeReachesTheCaller) {
    // A plain file occupies the folder's name. Getters and setters both fail, because load()
    // ensures the folder outside any try block.
    root.write("config", "a file where the folder belongs");
    EXPECT_TRUE(failureOf([&] { config.getLastProjectRoot(); }).starts_with("HostRejection: Cannot create directory"));
    EXPECT_TRUE(failureOf([&] { config.setLastProjectRoot("/p"); }).starts_with("HostRejection: Cannot create directory"));
}

TEST_F(DedurConfigTest, SettersOnSeveralThreadsAtOnceLoseNoChange) {
    // A lost update depends on timing, so one round could pass by luck; repeating it gives the
    // race more chances to appear.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove(settingsPath());
        DedurConfig shared(host);
        // The round number is part of the value, as in "/3/last_att_root", so a value left from an
        // earlier round cannot pass.
        const auto valueOf = [&](const Setting& setting) {
            return "/" + std::to_string(round) + "/" + std::string(setting.key);
        };
        // Holds the setters until the last one has arrived, so that their loads and saves compete.
        // The count must equal the number of threads started below, or they would wait forever.
        std::latch start(std::size(SETTINGS));
        {
            // Leaving the block destroys the vector and joins the threads, so the checks below run
            // after every setter has returned. The latch and the config are declared outside and
            // outlive them.
            std::vector<std::jthread> setters;
            for (const auto& setting : SETTINGS) {
                setters.emplace_back([&, setting] {
                    start.arrive_and_wait();
                    EXPECT_TRUE((shared.*setting.set)(valueOf(setting)));
                });
            }
        }
        // Checks the file as well as the memory of `shared`: a setter that started from an
        // outdated object would drop another's member from both.
        DedurConfig reread(host);
        for (const auto& setting : SETTINGS) {
            EXPECT_EQ((shared.*setting.get)(), valueOf(setting)) << setting.key;
            EXPECT_EQ((reread.*setting.get)(), valueOf(setting)) << setting.key;
        }
        // Stops at the first failing round, so its messages are not buried under those of later
        // rounds.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace ovicraft::settings
