/*
 * Checks what callers of NativeCommandHandler can observe: the JSON answer or rejection, the text
 * written to the diagnostics stream and the paths the scope allows afterwards. The fixture gives
 * each of its tests a fresh scope, stream and handler, so grants and messages do not carry over. A
 * separate plain test pins the escaping done by quotedPath.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/native_commands.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::host {
namespace {

using nlohmann::json;

class NativeCommandsTest : public ::testing::Test {
protected:
    FileAccessScope scope{ScopeFolders{"/res", "/cfg", "/log"}};
    tasks::TaskPool pool{1};
    std::ostringstream out;
    // Built from the three members above, so it must stay declared after them: members are
    // constructed in declaration order and destroyed in reverse.
    NativeCommandHandler handler{scope, pool, out};
    testing::TempDir dir;

    json answer(const std::string& command, const json& arguments) {
        auto result = handler.call(command, arguments);
        // Folds a rejection into a prefixed JSON string, so a test that expects false cannot
        // mistake a rejected call for an answered one.
        if (auto* rejected = std::get_if<CommandRejected>(&result)) return json("rejected: " + rejected->text);
        return std::get<json>(result);
    }
};

TEST_F(NativeCommandsTest, IsDirFollowsLinksAndReportsFailuresOnOneLine) {
    const auto file = dir.write("a.gen", "x");
    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_directory_symlink(dir.path() / "sub", dir.path() / "link");
    EXPECT_EQ(answer("is_dir", {{"path", dir.str() + "/sub"}}), json(true));
    EXPECT_EQ(answer("is_dir", {{"path", dir.str() + "/link"}}), json(true));
    EXPECT_EQ(answer("is_dir", {{"path", file.string()}}), json(false));
    EXPECT_EQ(answer("is_dir", {{"path", "/dev/null"}}), json(false));
    // Still empty after four calls: a plain file and a device are ordinary false answers, and only
    // a failed check, as below, writes a line.
    EXPECT_EQ(out.str(), "");

    const auto missing = dir.str() + "/no \"such\"";
    EXPECT_EQ(answer("is_dir", {{"path", missing}}), json(false));
    EXPECT_EQ(out.str(), "Error checking is dir; No such file or directory (os error 2); <\"" + dir.str() +
                             "/no \\\"such\\\"\"> \n");
}

TEST_F(NativeCommandsTest, AddGnoGrantsOneCompanionFile) {
    // An existing extension is matched without regard to case and kept as it is; otherwise .gno is
    // appended, not swapped in, so base.gen grants base.gen.gno.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/base.GNO", "/home/u/base.GNO"},
        {"/home/u/base.gen", "/home/u/base.gen.gno"},
        {"/home/u/base", "/home/u/base.gno"},
    };
    for (const auto& [path, granted] : cases) {
        // Checked before the call too, so the later check proves that this call made the grant.
        EXPECT_FALSE(scope.isAllowed(granted)) << path;
        EXPECT_EQ(answer("add_gno", {{"path", path}}), json(true)) << path;
        EXPECT_TRUE(scope.isAllowed(granted)) << path;
    }
    EXPECT_FALSE(scope.isAllowed("/home/u/base.gen"));
    EXPECT_FALSE(scope.isAllowed("/home/u/other.gno"));
}

TEST_F(NativeCommandsTest, PathsWithANulByteAnswerFalseAndGrantNothing) {
    using namespace std::string_literals;
    std::filesystem::create_directory(dir.path() / "sub");
    // The s suffix keeps the NUL and the text after it. Cut at the NUL, the path would name the
    // existing folder sub and is_dir would answer true.
    const auto smuggled = dir.str() + "/sub\0/../x.gno"s;
    EXPECT_EQ(answer("is_dir", {{"path", smuggled}}), json(false));
    EXPECT_EQ(out.str(), "Error checking is dir; Path contains a NUL byte; <\"" + dir.str() + "/sub\\x00/../x.gno\"> \n");
    out.str("");
    EXPECT_EQ(answer("add_gno", {{"path", "/d/secret.txt\0.gno"s}}), json(false));
    EXPECT_EQ(out.str(), "Failed to add gno path Path contains a NUL byte: /d/secret.txt\\0.gno\n");
    EXPECT_FALSE(scope.isAllowed("/d/secret.txt"));
    EXPECT_FALSE(scope.isAllowed("/d/secret.txt\0.gno"s));
}

TEST_F(NativeCommandsTest, MalformedCallsAreRejected) {
    EXPECT_EQ(answer("delete_everything", {{"path", "/"}}), json("rejected: command delete_everything not found"));
    // No path, a number, null, and an array in place of the object: each must be rejected with a
    // text naming both the key and the command.
    for (const json& arguments : {json::object(), json{{"path", 3}}, json{{"path", nullptr}}, json::array()}) {
        for (const char* command : {"is_dir", "add_gno"}) {
            const auto text = answer(command, arguments).get<std::string>();
            EXPECT_TRUE(text.starts_with("rejected: ")) << command << arguments;
            EXPECT_NE(text.find("path"), std::string::npos) << text;
            EXPECT_NE(text.find(command), std::string::npos) << text;
        }
    }
}

TEST(QuotedPath, EscapesSpecialCharacters) {
    EXPECT_EQ(quotedPath("/a b/c"), "\"/a b/c\"");
    EXPECT_EQ(quotedPath("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\x01\"");
}

}  // namespace
}  // namespace ovicraft::host
