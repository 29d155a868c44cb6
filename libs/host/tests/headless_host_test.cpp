#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/headless_host.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::host {
namespace {

namespace fs = std::filesystem;
using bytes::Bytes;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

class HeadlessHostTest : public ::testing::Test {
protected:
    testing::TempDir root;
    std::ostringstream diagnostics;
    HeadlessHost host{HostFolders{root.str() + "/config/com.quillfern.ovicraft", root.str() + "/resources",
                                  root.str() + "/logs"},
                      diagnostics};

    std::string path(std::string_view relative) const { return root.str() + "/" + std::string(relative); }

    template <class Fn>
    std::string rejection(Fn&& fn) {
        try {
            fn();
        } catch (const HostRejection& e) {
            return e.what();
        }
        return "(no rejection)";
    }
};

TEST_F(HeadlessHostTest, EveryFileServiceRefusesPathsOutsideTheScope) {
    root.write("outside/secret.txt", "secret");
    const auto outside = path("outside/secret.txt");
    const std::string spellings[] = {outside, path("resources/../outside/secret.txt"),
                                     root.str() + "//outside//secret.txt"};
    for (const auto& spelling : spellings) {
        const auto message = rejection([&] { host.readBytes(spelling); });
        EXPECT_NE(message.find(spelling), std::string::npos) << message;
        EXPECT_NE(rejection([&] { host.exists(spelling); }), "(no rejection)");
        EXPECT_NE(rejection([&] { host.writeBytes(spelling, text("x")); }), "(no rejection)");
        EXPECT_NE(rejection([&] { host.listDirectory(spelling + "/.."); }), "(no rejection)");
        EXPECT_NE(rejection([&] { host.createDirectory(spelling + "_dir"); }), "(no rejection)");
    }
    EXPECT_NE(rejection([&] { host.readBytes("relative/secret.txt"); }), "(no rejection)");
    EXPECT_EQ(testing::readFileBytes(outside), text("secret"));
}

TEST_F(HeadlessHostTest, PickedFileIsReadableButNotItsSiblings) {
    root.write("breeds/base.gen", "genome");
    root.write("breeds/other.gen", "other");
    host.scope().allowFile(path("breeds/base.gen"));
    EXPECT_EQ(host.readBytes(path("breeds/base.gen")), text("genome"));
    EXPECT_NE(rejection([&] { host.readBytes(path("breeds/other.gen")); }), "(no rejection)");
    EXPECT_NE(rejection([&] { host.readBytes(path("breeds/base.gen/../other.gen")); }), "(no rejection)");
}

TEST_F(HeadlessHostTest, CompanionAdmittedThroughAddGnoCanBeRead) {
    root.write("breeds/base.gen", "genome");
    root.write("breeds/base.gno", "notes");
    host.scope().allowFile(path("breeds/base.gen"));
    EXPECT_NE(rejection([&] { host.readBytes(path("breeds/base.gno")); }), "(no rejection)");
    EXPECT_EQ(host.invoke("add_gno", {{"path", path("breeds/base.gno")}}), nlohmann::json(true));
    EXPECT_EQ(host.readBytes(path("breeds/base.gno")), text("notes"));
    EXPECT_THROW(host.invoke("nope", nlohmann::json::object()), HostRejection);
}

TEST_F(HeadlessHostTest, PickedFolderGrantsEverythingBelowIt) {
    root.write("proj/a04a.c16", "a");
    root.write("proj/Body Data/a04a.att", "att");
    host.scope().allowDirectory(path("proj"), true);
    EXPECT_EQ(host.readBytes(path("proj/Body Data/a04a.att")), text("att"));
    const auto entries = host.listDirectory(path("proj"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, path("proj/Body Data"));
    EXPECT_EQ(entries[1].path, path("proj/a04a.c16"));
    EXPECT_TRUE(host.exists(path("proj/a04a.c16")));
    EXPECT_FALSE(host.exists(path("proj/missing.c16")));
}

TEST_F(HeadlessHostTest, LinksInsideAPickedFolderAreFollowedButDotDotIsResolvedByName) {
    root.write("shared/a04a.c16", "shared sprite");
    root.write("secret.txt", "secret");
    fs::create_directories(path("proj"));
    fs::create_directory_symlink(path("shared"), path("proj/shared"));
    host.scope().allowDirectory(path("proj"), true);

    EXPECT_EQ(host.readBytes(path("proj/shared/a04a.c16")), text("shared sprite"));
    ASSERT_EQ(host.listDirectory(path("proj/shared")).size(), 1u);
    // Through the link, ".." would reach the link target's parent; by name it stays in the grant.
    EXPECT_NE(rejection([&] { host.readBytes(path("proj/shared/../secret.txt")); }).find("Cannot read"),
              std::string::npos);
    EXPECT_NE(rejection([&] { host.readBytes(path("proj/shared/../../secret.txt")); }), "(no rejection)");
    EXPECT_EQ(host.realPath(path("proj/shared")), fs::canonical(path("shared")).string());
}

TEST_F(HeadlessHostTest, WritesReplaceFilesAtomically) {
    host.scope().allowDirectory(path("out"), true);
    fs::create_directories(path("out/egg.agents"));
    root.write("out/old.agents", "old content");

    host.writeBytes(path("out/old.agents"), text("new"));
    EXPECT_EQ(testing::readFileBytes(path("out/old.agents")), text("new"));
    EXPECT_NE(rejection([&] { host.writeBytes(path("out/egg.agents"), text("x")); }), "(no rejection)");
    EXPECT_NE(rejection([&] { host.writeBytes(path("out/missing/x.agents"), text("x")); }), "(no rejection)");

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path("out"))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"egg.agents", "old.agents"}));  // no temporary left behind
    EXPECT_EQ(fs::status(path("out/old.agents")).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

TEST_F(HeadlessHostTest, ConfigurationDirectoryCanBeCreatedAndUsed) {
    const auto config = host.appConfigDirectory();
    EXPECT_EQ(config, path("config/com.quillfern.ovicraft"));
    EXPECT_FALSE(host.exists(config));
    host.createDirectory(config, true);
    EXPECT_FALSE(host.exists("ovicraft.config.json", true));
    host.writeText("ovicraft.config.json", "{\"last_project_root\":\"/x\"}");
    EXPECT_TRUE(host.exists("ovicraft.config.json", true));
    EXPECT_EQ(host.readText("ovicraft.config.json"), "{\"last_project_root\":\"/x\"}");
    EXPECT_NE(rejection([&] { host.readText("../../outside.json"); }), "(no rejection)");
}

TEST_F(HeadlessHostTest, ResourcesResolveInsideTheResourceFolderOnly) {
    root.write("resources/genomes/ex47.gen", "builtin");
    const auto resolved = host.resolveResource("genomes/ex47.gen");
    EXPECT_EQ(resolved, path("resources/genomes/ex47.gen"));
    EXPECT_EQ(host.readBytes(resolved), text("builtin"));
    EXPECT_NE(rejection([&] { host.resolveResource("../config/x"); }), "(no rejection)");
}

TEST_F(HeadlessHostTest, WindowlessServices) {
    EXPECT_EQ(rejection([&] { host.openDialog({}); }), "Dialogs are not available without a window");
    EXPECT_EQ(rejection([&] { host.saveDialog({}); }), "Dialogs are not available without a window");
    EXPECT_EQ(rejection([&] { host.message("hi", {}); }), "Dialogs are not available without a window");
    EXPECT_EQ(host.platform(), "linux");
    EXPECT_EQ(host.version(), "0.2.2");
    host.setTitle("Ovicraft - v0.2.2");
    EXPECT_EQ(host.title(), "Ovicraft - v0.2.2");
}

TEST(DefaultHostFolders, ConfigurationFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string restore = saved != nullptr ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(defaultHostFolders().appConfig, "/tmp/xdg-test/com.quillfern.ovicraft");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_TRUE(defaultHostFolders().appConfig.ends_with("/.config/com.quillfern.ovicraft"));
    if (saved != nullptr) {
        ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_FALSE(defaultHostFolders().resource.empty());
}

}  // namespace
}  // namespace ovicraft::host
