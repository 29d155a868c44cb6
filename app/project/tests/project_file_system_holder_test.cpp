/*
 * Runs the holder over a temporary host and checks that generated files outlive a swap, that a
 * repeated name replaces the earlier file, and that a refused genome grant becomes false. The
 * fixture supplies one holder for most cases; the refusal case builds its own over a host that
 * throws. The last case adds and swaps from two threads, then reads everything back.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "host/headless_host.hpp"
#include "project/project_file_system_holder.hpp"
#include "support/log_capture.hpp"
#include "support/scoped_value.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_host.hpp"
#include "vfs/vfs_switches.hpp"

namespace ovicraft::project {
namespace {

bytes::Bytes text(std::string_view s) { return bytes::Bytes(s.begin(), s.end()); }

class HolderTest : public ::testing::Test, public ovicraft::testing::TempHost<> {
protected:
    // Declared before the holder, so the switch is already off when the holder is built; the tests
    // use bare names such as "glyph-m.c16", which are not absolute paths.
    ovicraft::testing::ScopedValue<std::atomic<bool>> relativePaths{vfs::VfsSwitches::pathsMustBeAbsolute, false};
    ProjectFileSystemHolder holder{host};
};

TEST_F(HolderTest, GeneratedFilesSurviveAChangeOfProjectFolder) {
    holder.addFile("norn.spotted.cfe.gen", text("genome"));
    const auto before = holder.vfs();
    holder.setProjectRoot(root.str() + "/other");
    const auto after = holder.vfs();
    EXPECT_NE(before, after);
    EXPECT_EQ(after->read("norn.spotted.cfe.gen"), text("genome"));
    // The bare name and the same name with a leading slash must reach the same generated file.
    EXPECT_EQ(after->read("/norn.spotted.cfe.gen"), text("genome"));
    // A task that took the old file system keeps using it.
    EXPECT_EQ(before->read("norn.spotted.cfe.gen"), text("genome"));
}

TEST_F(HolderTest, AFileGeneratedAgainReplacesTheEarlierEverywhere) {
    // The test keeps its own pointer, so the first file can still be asked about after it has been
    // replaced.
    auto first = std::make_shared<vfs::BinaryFile>("glyph-m.c16", text("first"));
    holder.addFile("glyph-m.c16", first);
    holder.addFile("glyph-m.c16", text("second"));
    EXPECT_TRUE(first->disposed());
    EXPECT_EQ(holder.vfs()->read("glyph-m.c16"), text("second"));
    holder.setProjectRoot("/x");
    EXPECT_EQ(holder.vfs()->read("glyph-m.c16"), text("second"));
    // One entry, although the name was added twice and then replayed: order_ holds it once.
    EXPECT_EQ(holder.vfs()->getVirtualFileList(), std::vector<std::string>{"memory:/glyph-m.c16"});
}

TEST_F(HolderTest, AddGnoSafeAdmitsTheCompanionOrAnswersFalse) {
    root.write("breeds/base.gno", "notes");
    const auto gno = root.str() + "/breeds/base.gno";
    // The file is on disk but not yet admitted. After the grant the same file system reads it,
    // with no swap in between.
    EXPECT_FALSE(holder.vfs()->fileExists(gno));
    EXPECT_TRUE(holder.addGnoSafe(gno));
    EXPECT_EQ(holder.vfs()->read(gno), text("notes"));
}

// A host whose grant of the companion fails.
class RefusingHost final : public host::HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    bool addGno(const std::string&) override { throw host::HostRejection("the scope is closed"); }
};

TEST_F(HolderTest, AddGnoSafeTurnsARefusalIntoFalseWithOneConsoleLine) {
    RefusingHost refusing(ovicraft::testing::hostFoldersIn(root));
    ProjectFileSystemHolder refused(refusing);
    ovicraft::testing::LogCapture log({log::LOG_CONSOLE});
    EXPECT_FALSE(refused.addGnoSafe("/x/base.gno"));
    const auto errors = log.messages("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "%@CONSOLE%Failed to add GNO file to the host's list of permitted files; "
              "HostRejection: the scope is closed");
}

TEST_F(HolderTest, StaysConsistentWhenAddingAndSwappingFromTwoThreads) {
    {
        std::jthread adding([&] {
            // k % 30 gives 30 names written ten times over, so both first inserts and replacements
            // run against the swaps.
            for (int k = 0; k < 300; ++k) holder.addFile("f" + std::to_string(k % 30) + ".c16", bytes::Bytes(8, 1));
        });
        std::jthread swapping([&] {
            for (int k = 0; k < 100; ++k) holder.setProjectRoot("/p" + std::to_string(k));
        });
    }
    // Both threads were joined at the end of the block. One more swap makes the reads below depend
    // on the recorded files being replayed.
    holder.setProjectRoot("/final");
    const auto fs = holder.vfs();
    for (int k = 0; k < 30; ++k) EXPECT_EQ(fs->read("f" + std::to_string(k) + ".c16").size(), 8u) << k;
}

}  // namespace
}  // namespace ovicraft::project
