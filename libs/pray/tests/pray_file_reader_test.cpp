#include <gtest/gtest.h>

#include <set>

#include "bytes/compressor.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/tests/pray_fixture.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::pray {
namespace {

using testing::operator+;
using testing::text;
using testing::u32;

bytes::Bytes header(std::string_view type, std::string_view name, std::uint32_t stored, std::uint32_t uncompressed,
                    std::uint32_t flags) {
    return text(type) + text(name) + bytes::Bytes(128 - name.size(), 0) + u32(stored) + u32(uncompressed) + u32(flags);
}

bytes::Bytes block(std::string_view type, std::string_view name, const bytes::Bytes& data) {
    return header(type, name, static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(data.size()), 0) +
           data;
}

bytes::Bytes compressedBlock(std::string_view type, std::string_view name, const bytes::Bytes& data) {
    const auto stored = *bytes::Compressor::compress(data, 9);
    return header(type, name, static_cast<std::uint32_t>(stored.size()), static_cast<std::uint32_t>(data.size()), 1) +
           stored;
}

const bytes::Bytes EGG_TAGS = u32(1) + u32(10) + text("Agent Type") + u32(0xFFFFFFFE) + u32(1) + u32(13) +
                              text("Genetics File") + u32(4) + text("norn");

std::string failureOf(const bytes::Bytes& file) {
    try {
        readPrayFile(file);
    } catch (const PrayException& failure) {
        return failure.what();
    }
    return "(read without error)";
}

TEST(PrayFileReader, ReadsStoredAndCompressedTagAndFileBlocks) {
    const auto sprite = text(std::string(3000, 's'));
    const auto file = text("PRAY") + block("EGGS", "Egg", EGG_TAGS) + compressedBlock("FILE", "a04a.c16", sprite) +
                      block("FILE", "empty.att", {}) + compressedBlock("DSAG", "Agent", EGG_TAGS);
    const auto read = readPrayFile(file);
    ASSERT_EQ(read.blocks.size(), 4u);

    const PrayFileTags tags{{{"Agent Type", -2}}, {{"Genetics File", "norn"}}};
    EXPECT_EQ(read.blocks[0].tags, tags);
    EXPECT_EQ(read.blocks[0].storedLength, EGG_TAGS.size());
    EXPECT_FALSE(read.blocks[0].compressed());

    EXPECT_EQ(read.blocks[1].name, "a04a.c16");
    EXPECT_TRUE(read.blocks[1].compressed());
    EXPECT_LT(read.blocks[1].storedLength, 3000u);
    EXPECT_EQ(read.blocks[1].uncompressedLength, 3000u);
    EXPECT_EQ(read.blocks[1].data, sprite);
    EXPECT_FALSE(read.blocks[1].tags.has_value());

    EXPECT_EQ(read.blocks[2].data, bytes::Bytes{});
    EXPECT_EQ(read.blocks[3].tags, tags);
    EXPECT_EQ(readPrayFile(text("PRAY")).blocks.size(), 0u);
    ovicraft::testing::writeFuzzSeed("fuzz_pray", "mixed-blocks", file);
}

TEST(PrayFileReader, DamagedFilesFailNamingTheBlock) {
    const auto egg = text("PRAY") + block("EGGS", "Egg", EGG_TAGS);
    const auto zlib = *bytes::Compressor::compress(text(std::string(100, 'z')), 6);
    const struct {
        const char* fault;
        bytes::Bytes file;
        std::string message;
    } cases[] = {
        {"wrong magic", text("PRAZ") + block("EGGS", "Egg", EGG_TAGS), "Not a PRAY file: it does not begin with \"PRAY\""},
        {"empty file", {}, "Not a PRAY file: it does not begin with \"PRAY\""},
        {"header cut short", egg + text("FILE"),
         "Block 2 at offset 199 is cut short: its header needs 144 bytes, 4 are left"},
        {"stored length past the end", text("PRAY") + header("FILE", "a.c16", 10, 10, 0) + text("abc"),
         "Block 1 (FILE \"a.c16\"): its stored length 10 runs past the end of the file (3 bytes left)"},
        {"control characters in the name", text("PRAY") + header("FILE", "\x1b[2Jx\n", 10, 10, 0),
         "Block 1 (FILE \"\\x1b[2Jx\\n\"): its stored length 10 runs past the end of the file (0 bytes left)"},
        {"huge stored length", egg + header("FILE", "a.c16", 0xFFFFFFFF, 0xFFFFFFFF, 0),
         "Block 2 (FILE \"a.c16\"): its stored length 4294967295 runs past the end of the file (0 bytes left)"},
        {"lengths differ uncompressed", text("PRAY") + header("FILE", "a.c16", 3, 4, 0) + text("abc"),
         "Block 1 (FILE \"a.c16\"): stored length 3 and uncompressed length 4 differ, but the block is not "
         "compressed"},
        {"inflates to less", text("PRAY") + header("FILE", "z", static_cast<std::uint32_t>(zlib.size()), 101, 1) + zlib,
         "Block 1 (FILE \"z\"): compressed data inflates to 100 bytes, not to its uncompressed length 101"},
        {"inflates to more", text("PRAY") + header("FILE", "z", static_cast<std::uint32_t>(zlib.size()), 99, 1) + zlib,
         "Block 1 (FILE \"z\"): compressed data does not inflate to its uncompressed length 99 (inflated data is "
         "larger than 99 bytes)"},
        {"integer tag count cannot fit", text("PRAY") + block("EGGS", "Egg", u32(3) + u32(0) + u32(0) + u32(0)),
         "Block 1 (EGGS \"Egg\"): integer tag count 3 cannot fit in the 12 bytes left of the tag data"},
        {"string tag count cannot fit", text("PRAY") + block("EGGS", "Egg", u32(0) + u32(0x20000000)),
         "Block 1 (EGGS \"Egg\"): string tag count 536870912 cannot fit in the 0 bytes left of the tag data"},
        {"name past the tag data", text("PRAY") + block("EGGS", "Egg", u32(1) + u32(50) + u32(0) + u32(0)),
         "Block 1 (EGGS \"Egg\"): the name of integer tag 1 of 50 bytes runs past the end of the tag data (8 bytes "
         "left)"},
        {"value past the tag data",
         text("PRAY") + block("EGGS", "Egg", u32(0) + u32(1) + u32(1) + text("n") + u32(9) + text("abc")),
         "Block 1 (EGGS \"Egg\"): the value of string tag 1 of 9 bytes runs past the end of the tag data (3 bytes "
         "left)"},
        {"no string count", text("PRAY") + block("EGGS", "Egg", u32(0)),
         "Block 1 (EGGS \"Egg\"): the tag data ends inside the string tag count"},
        {"bytes after the tags", text("PRAY") + block("EGGS", "Egg", EGG_TAGS + text("xy")),
         "Block 1 (EGGS \"Egg\"): 2 bytes follow the last tag"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.file), c.message) << c.fault;

    // A damaged zlib stream is named with zlib's own reason.
    auto damaged = zlib;
    damaged[4] ^= 0xFF;
    damaged[5] ^= 0xFF;
    const auto message =
        failureOf(text("PRAY") + header("FILE", "z", static_cast<std::uint32_t>(damaged.size()), 100, 1) + damaged);
    EXPECT_TRUE(message.starts_with("Block 1 (FILE \"z\"): compressed data does not inflate")) << message;
}

TEST(PrayFileReader, EveryPrefixIsAnErrorOrTheWholeBlocksSoFar) {
    const auto first = block("EGGS", "Egg", EGG_TAGS);
    const auto second = compressedBlock("FILE", "a04a.c16", text(std::string(700, 'q') + "tail"));
    const auto third = block("FILE", "b.att", text("att data"));
    const auto file = text("PRAY") + first + second + third;
    const auto full = readPrayFile(file);
    ASSERT_EQ(full.blocks.size(), 3u);

    const std::set<std::size_t> boundaries{4, 4 + first.size(), 4 + first.size() + second.size()};
    for (std::size_t length = 0; length < file.size(); ++length) {
        const bytes::Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        if (boundaries.contains(length)) {
            const auto read = readPrayFile(prefix);
            const std::vector<PrayFileBlock> expected(full.blocks.begin(),
                                                      full.blocks.begin() + static_cast<std::ptrdiff_t>(read.blocks.size()));
            EXPECT_EQ(read.blocks, expected) << length;
            EXPECT_EQ(read.blocks.size(), static_cast<std::size_t>(std::distance(boundaries.begin(), boundaries.find(length))));
        } else {
            EXPECT_THROW(readPrayFile(prefix), PrayException) << length;
        }
    }
}

}  // namespace
}  // namespace ovicraft::pray
