/*
 * Pins down how readC2Cob walks the blocks of a file: what it returns for agent, file and author
 * blocks, which oddities only add a warning, and the exact text of its failures. TINY holds one
 * block of each of the three types and serves both the plain reading test and the cut-short test.
 * Offsets in the expected results and messages add up from 4 bytes of `cob2`, 8 bytes of block
 * header and the sizes of the fields before.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cob/c2_cob_reader.hpp"
#include "cob/cob_exception.hpp"
#include "cob/tests/cob_fixture.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::cob {
namespace {

using namespace fixtures;

std::string c2ReadFailure(const Bytes& file) {
    try {
        readC2Cob(file);
    } catch (const CobException& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// The file block of the format notes, byte for byte.
const Bytes TINY_FILE_BLOCK{0x66, 0x69, 0x6C, 0x65, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x06, 0x00, 0x00, 0x00, 0x74, 0x69, 0x6E, 0x79, 0x2E, 0x73, 0x31, 0x36,
                            0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};

// The offset is left out, as it depends on where a test places the block.
C2Agent sampleAgent() {
    C2Agent agent;
    agent.quantityRemaining = 5;
    agent.lastUsed = 0x12345678;
    agent.reuseInterval = 60;
    agent.expiryDay = 24;
    agent.expiryMonth = 12;
    agent.expiryYear = 2030;
    agent.name = "Tiny";
    agent.description = "A tiny agent";
    agent.installScript = "new: simp tiny 1 0 100 0";
    agent.removeScript = "enum 2 22 1000 kill targ next";
    // The empty second script is stored as a lone NUL and must still be counted as a script.
    agent.eventScripts = {"scrp 2 22 1000 1 endm", ""};
    agent.dependencies = {{C2_FILE_TYPE_IMAGE, "TINY.S16"}, {C2_FILE_TYPE_SOUND, "tiny.wav"}};
    // Three 16-bit pixels make up the last 6 bytes of the agent data, and the damage test cuts off
    // exactly those.
    agent.thumbnail = {3, 1, {0xF800, 0x07E0, 0x001F}};
    return agent;
}

// The leading 0 is the block's offset, which the reading test fills in; the two empty texts at the
// end are stored as lone NULs.
C2Author sampleAuthor() {
    return {0, 1, 2, 2001, 3, 4, "Ann", "ann@example.org", "", ""};
}

const Bytes TINY = text("cob2") + c2Block("agnt", c2AgentData(sampleAgent())) + TINY_FILE_BLOCK +
                   c2Block("auth", c2AuthorData(sampleAuthor()));

TEST(C2CobReader, ReadsAgentFileAndAuthorBlocks) {
    const auto cob = readC2Cob(TINY);
    ASSERT_EQ(cob.agents.size(), 1u);
    auto expected = sampleAgent();
    // A block's offset is that of its type bytes, here right after the 4 bytes of `cob2`.
    expected.offset = 4;
    EXPECT_EQ(cob.agents[0], expected);
    ASSERT_EQ(cob.files.size(), 1u);
    const auto agentEnd = 4 + 8 + c2AgentData(sampleAgent()).size();
    EXPECT_EQ(cob.files[0], (C2File{agentEnd, C2_FILE_TYPE_IMAGE, 0, "tiny.s16", {1, 0, 0, 0, 0, 0}}));
    ASSERT_EQ(cob.authors.size(), 1u);
    auto author = sampleAuthor();
    author.offset = agentEnd + TINY_FILE_BLOCK.size();
    EXPECT_EQ(cob.authors[0], author);
    EXPECT_TRUE(cob.warnings.empty());
    // The four opening bytes alone are a readable COB without blocks.
    EXPECT_EQ(readC2Cob(text("cob2")), C2Cob{});
    ovicraft::testing::writeFuzzSeed("fuzz_cob", "c2-tiny", TINY);
}

TEST(C2CobReader, OddButReadableBlocksAreReadWithAWarning) {
    auto reserved = sampleAgent();
    // Only the last reserved byte is set, so the reader has to look at the whole field. The
    // warning gives the field's start: 4 + 8 + 14 bytes of earlier fields is byte 26.
    reserved.reserved[11] = 7;
    // The fields take 2 + 4 + 4 + 6 + 2 = 18 bytes from byte 12, so the spare 0xEE lies at byte
    // 30. The reserved value 9 adds a second warning, at byte 14.
    const auto wideFile = c2FileData({0, 0, 9, "a.wav", {1, 2}}) + Bytes{0xEE};
    const struct {
        const char* what;
        Bytes file;
        std::vector<std::string> warnings;
    } cases[] = {
        {"non-zero reserved bytes", text("cob2") + c2Block("agnt", c2AgentData(reserved)) + TINY_FILE_BLOCK,
         {"block 1 ('agnt' at byte 4): the reserved bytes at byte 26 are not all 0"}},
        {"a file block larger than its file", text("cob2") + c2Block("file", wideFile),
         {"block 1 ('file' at byte 4): 1 bytes at byte 30 follow its last field",
          "block 1 ('file' at byte 4): the reserved bytes at byte 14 are not all 0"}},
        {"an unknown block type", text("cob2") + c2Block("pict", {1, 2, 3}) + TINY_FILE_BLOCK,
         {"block 1 ('pict' at byte 4): an unknown block type; its 3 bytes were passed over"}},
        {"a control byte in an unknown type", text("cob2") + c2Block(std::string_view("x\ny\0", 4), {}),
         {"block 1 ('x\\x0Ay\\x00' at byte 4): an unknown block type; its 0 bytes were passed over"}},
        {"an agent block with bytes to spare", text("cob2") + c2Block("agnt", c2AgentData(sampleAgent()) + u16(0)),
         {"block 1 ('agnt' at byte 4): 2 bytes at byte " + std::to_string(12 + c2AgentData(sampleAgent()).size()) +
          " follow its last field"}},
    };
    for (const auto& [what, file, warnings] : cases) {
        auto read = readC2Cob(file);
        // Both lists are sorted, so the test does not depend on the order in which one block's
        // warnings are added.
        std::ranges::sort(read.warnings);
        auto sorted = warnings;
        std::ranges::sort(sorted);
        EXPECT_EQ(read.warnings, sorted) << what;
    }
    // The odd values are kept as well as warned about, and a known block after an unknown one is
    // still read. Cases are picked by index, so their order matters.
    EXPECT_EQ(readC2Cob(cases[0].file).agents[0].reserved[11], 7);
    EXPECT_EQ(readC2Cob(cases[1].file).files[0].data, (Bytes{1, 2}));
    EXPECT_EQ(readC2Cob(cases[1].file).files[0].reserved, 9u);
    EXPECT_EQ(readC2Cob(cases[2].file).files.size(), 1u);
}

TEST(C2CobReader, DamagedFilesFailNamingTheBlockAndOffset) {
    auto agentData = c2AgentData(sampleAgent());
    // Keeps the thumbnail's width and height but none of its pixels. Taking off 4 more bytes, as a
    // case below does, removes the two sides so that others can be put in their place.
    const Bytes noThumbnailPixels(agentData.begin(), agentData.end() - 6);
    const struct {
        Bytes file;
        std::string failure;
    } cases[] = {
        {text("cob1"), "not a C2 COB: it does not begin with \"cob2\""},
        {text("cob2") + text("agnt"), "block 1 at byte 4 is cut short: its header needs 8 bytes, 4 are left"},
        {text("cob2") + text("file") + u32(30) + Bytes(10, 0),
         "block 1 ('file' at byte 4): its size 30 runs past the end of the file (10 bytes are left)"},
        {text("cob2") + c2Block("file", u16(0) + u32(0) + u32(7) + nulText("a.wav") + Bytes{1, 2}),
         "block 1 ('file' at byte 4): the file size 7 at byte 18 runs past the end of the block (2 bytes are left "
         "after the name)"},
        {text("cob2") + c2Block("file", u16(0) + u32(0) + u32(0) + text("a.wav")),
         "the file name at byte 22 has no NUL before the end of block 1 ('file' at byte 4)"},
        {text("cob2") + c2Block("agnt", noThumbnailPixels),
         "the thumbnail's pixels at byte " + std::to_string(12 + noThumbnailPixels.size()) +
             " runs past the end of block 1 ('agnt' at byte 4): it needs 6 bytes, 0 are left"},
        {text("cob2") + c2Block("agnt", Bytes(noThumbnailPixels.begin(), noThumbnailPixels.end() - 4) + u16(8193) +
                                               u16(8192)),
         "block 1 ('agnt' at byte 4): the thumbnail of 8193 by 8192 pixels is larger than the 67108864 pixels a "
         "picture may have"},
        {text("cob2") + c2Block("auth", u8(1) + u8(2) + u16(3) + u8(4)),
         "the revision at byte 17 runs past the end of block 1 ('auth' at byte 4): it needs 1 byte, 0 are left"},
    };
    // The 8193 by 8192 thumbnail is just 8192 pixels over the limit and has no pixel bytes either,
    // so its message shows that the limit is checked before the pixels are read. The author block
    // holds 5 bytes from byte 12, which leaves nothing for the revision at byte 17.
    for (const auto& [file, failure] : cases) EXPECT_EQ(c2ReadFailure(file), failure);
}

TEST(C2CobReader, EveryCutShortFileFailsUnlessItEndsBetweenBlocks) {
    const auto agentEnd = 4 + 8 + c2AgentData(sampleAgent()).size();
    const auto fileEnd = agentEnd + TINY_FILE_BLOCK.size();
    for (std::size_t size = 0; size < TINY.size(); ++size) {
        const Bytes prefix(TINY.begin(), TINY.begin() + static_cast<std::ptrdiff_t>(size));
        // A cut after `cob2`, after the agent block or after the file block leaves whole blocks
        // only, which cannot be told from a shorter COB. The full length is not tried by the loop.
        const bool betweenBlocks = size == 4 || size == agentEnd || size == fileEnd;
        EXPECT_EQ(c2ReadFailure(prefix) == "(no failure)", betweenBlocks) << size;
    }
}

}  // namespace
}  // namespace ovicraft::cob
