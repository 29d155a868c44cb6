/*
 * Checks that the PRAY reading functions give back the blocks of hand-built files and refuse
 * damaged ones with an exact message. The inputs are joined from the fixture helpers, so a test
 * can state a wrong length, flag or tag count at will. readPrayFile takes a whole file at once;
 * readStoredPrayBlocks lists blocks with their data still as stored, which streamPrayBlockData
 * then hands out in pieces; PrayBlockReader walks a byte source. With that reader, next() comes
 * first, then at most one reading of that block's data, then next() again.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "bytes/compressor.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/tests/pray_fixture.hpp"
#include "support/failure_of.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::pray {
namespace {

using fixtures::blockHeader;
using fixtures::compressedBlock;
using fixtures::operator+;
using fixtures::storedBlock;
using fixtures::text;
using fixtures::u32;

// One integer tag and one string tag: a count, then for each tag the name length, the name and the
// value, with a string value led by its own length. 0xFFFFFFFE is -2 as a signed 32-bit value. The
// whole is 51 bytes, a size that the offsets expected below depend on.
const bytes::Bytes EGG_TAGS = u32(1) + u32(10) + text("Agent Type") + u32(0xFFFFFFFE) + u32(1) + u32(13) +
                              text("Genetics File") + u32(4) + text("norn");

// Gives the failure as text, the exception's type first and then its message, which is why the
// expected strings begin with "PrayException: ".
std::string readFailure(const bytes::Bytes& file) {
    return ovicraft::testing::failureOf([&] { readPrayFile(file); });
}

TEST(PrayFileReader, ReadsStoredAndCompressedTagAndFileBlocks) {
    const auto sprite = text(std::string(3000, 's'));
    // Covers the pairs that matter: tags stored and compressed, file data compressed, and a block
    // with no data at all.
    const auto file = text("PRAY") + storedBlock("EGGS", "Egg", EGG_TAGS) + compressedBlock("FILE", "a04a.c16", sprite) +
                      storedBlock("FILE", "empty.att", {}) + compressedBlock("DSAG", "Agent", EGG_TAGS);
    const auto read = readPrayFile(file);
    ASSERT_EQ(read.blocks.size(), 4u);

    const PrayFileTags tags{{{"Agent Type", -2}}, {{"Genetics File", "norn"}}};
    EXPECT_EQ(read.blocks[0].tags, tags);
    // The stored length counts the data alone, 51 bytes here, and leaves out the 144-byte header.
    EXPECT_EQ(read.blocks[0].storedLength, EGG_TAGS.size());
    EXPECT_FALSE(read.blocks[0].compressed());

    EXPECT_EQ(read.blocks[1].name, "a04a.c16");
    EXPECT_TRUE(read.blocks[1].compressed());
    // 3000 equal bytes shrink, so the two lengths must differ and a reader that mixed them up
    // would be caught.
    EXPECT_LT(read.blocks[1].storedLength, 3000u);
    EXPECT_EQ(read.blocks[1].uncompressedLength, 3000u);
    EXPECT_EQ(read.blocks[1].data, sprite);
    EXPECT_FALSE(read.blocks[1].tags.has_value());

    EXPECT_EQ(read.blocks[2].data, bytes::Bytes{});
    EXPECT_EQ(read.blocks[3].tags, tags);
    // The four magic bytes alone are a valid file with no blocks.
    EXPECT_EQ(readPrayFile(text("PRAY")).blocks.size(), 0u);
    ovicraft::testing::writeFuzzSeed("fuzz_pray", "mixed-blocks", file);
}

TEST(PrayFileReader, DamagedFilesFailNamingTheBlock) {
    // 4 bytes of magic, 144 of header and 51 of tags make 199 bytes, so whatever is appended to
    // this starts as block 2 at offset 199.
    const auto egg = text("PRAY") + storedBlock("EGGS", "Egg", EGG_TAGS);
    // A valid stream of exactly 100 bytes once inflated; the cases state 101 and 99 to miss it by
    // one on either side.
    const auto zlib = *bytes::Compressor::compress(text(std::string(100, 'z')), 6);
    // Each case breaks one thing, so the message shows which check fired. A tag needs at least 8
    // bytes, so 3 integer tags need 24 and cannot fit in 12. The string tag count 0x20000000 times
    // 8 is 2^32, which would wrap to 0 in 32-bit arithmetic and pass a careless check.
    const struct {
        const char* fault;
        bytes::Bytes file;
        // Control characters from a block name are expected in escaped form, so a raw escape or
        // newline never reaches the message.
        std::string message;
    } cases[] = {
        {"wrong magic", text("PRAZ") + storedBlock("EGGS", "Egg", EGG_TAGS), "Not a PRAY file: it does not begin with \"PRAY\""},
        {"empty file", {}, "Not a PRAY file: it does not begin with \"PRAY\""},
        {"header cut short", egg + text("FILE"),
         "Block 2 at offset 199 is cut short: its header needs 144 bytes, 4 are left"},
        {"stored length past the end", text("PRAY") + blockHeader("FILE", "a.c16", 10, 10, 0) + text("abc"),
         "Block 1 (FILE \"a.c16\"): its stored length 10 runs past the end of the file (3 bytes left)"},
        {"control characters in the name", text("PRAY") + blockHeader("FILE", "\x1b[2Jx\n", 10, 10, 0),
         "Block 1 (FILE \"\\x1b[2Jx\\n\"): its stored length 10 runs past the end of the file (0 bytes left)"},
        {"huge stored length", egg + blockHeader("FILE", "a.c16", 0xFFFFFFFF, 0xFFFFFFFF, 0),
         "Block 2 (FILE \"a.c16\"): its stored length 4294967295 runs past the end of the file (0 bytes left)"},
        {"lengths differ uncompressed", text("PRAY") + blockHeader("FILE", "a.c16", 3, 4, 0) + text("abc"),
         "Block 1 (FILE \"a.c16\"): stored length 3 and uncompressed length 4 differ, but the block is not "
         "compressed"},
        {"inflates to less", text("PRAY") + blockHeader("FILE", "z", static_cast<std::uint32_t>(zlib.size()), 101, 1) + zlib,
         "Block 1 (FILE \"z\"): compressed data inflates to 100 bytes, not to its uncompressed length 101"},
        {"inflates to more", text("PRAY") + blockHeader("FILE", "z", static_cast<std::uint32_t>(zlib.size()), 99, 1) + zlib,
         "Block 1 (FILE \"z\"): compressed data does not inflate to its uncompressed length 99 (inflated data is "
         "larger than 99 bytes)"},
        {"integer tag count cannot fit", text("PRAY") + storedBlock("EGGS", "Egg", u32(3) + u32(0) + u32(0) + u32(0)),
         "Block 1 (EGGS \"Egg\"): integer tag count 3 cannot fit in the 12 bytes left of the tag data"},
        {"string tag count cannot fit", text("PRAY") + storedBlock("EGGS", "Egg", u32(0) + u32(0x20000000)),
         "Block 1 (EGGS \"Egg\"): string tag count 536870912 cannot fit in the 0 bytes left of the tag data"},
        {"name past the tag data", text("PRAY") + storedBlock("EGGS", "Egg", u32(1) + u32(50) + u32(0) + u32(0)),
         "Block 1 (EGGS \"Egg\"): the name of integer tag 1 of 50 bytes runs past the end of the tag data (8 bytes "
         "left)"},
        {"value past the tag data",
         text("PRAY") + storedBlock("EGGS", "Egg", u32(0) + u32(1) + u32(1) + text("n") + u32(9) + text("abc")),
         "Block 1 (EGGS \"Egg\"): the value of string tag 1 of 9 bytes runs past the end of the tag data (3 bytes "
         "left)"},
        {"no string count", text("PRAY") + storedBlock("EGGS", "Egg", u32(0)),
         "Block 1 (EGGS \"Egg\"): the tag data ends inside the string tag count"},
        {"bytes after the tags", text("PRAY") + storedBlock("EGGS", "Egg", EGG_TAGS + text("xy")),
         "Block 1 (EGGS \"Egg\"): 2 bytes follow the last tag"},
    };
    // The fault's label is printed with a mismatch, since the loop gives each case the same source
    // line.
    for (const auto& c : cases) EXPECT_EQ(readFailure(c.file), "PrayException: " + c.message) << c.fault;

    // A damaged zlib stream is named with zlib's own reason.
    auto damaged = zlib;
    // The first two bytes are the zlib header, so these flips leave it whole and spoil what comes
    // after it.
    damaged[4] ^= 0xFF;
    damaged[5] ^= 0xFF;
    const auto message =
        readFailure(text("PRAY") + blockHeader("FILE", "z", static_cast<std::uint32_t>(damaged.size()), 100, 1) +
                    damaged);
    // Only the start is compared, because the rest of the message is zlib's wording.
    EXPECT_TRUE(message.starts_with("PrayException: Block 1 (FILE \"z\"): compressed data does not inflate"))
        << message;
}

TEST(PrayFileReader, OnlyBlockTypesKnownToHoldTagsAreReadAsTags) {
    // Read as tag data, the first four bytes "raw " would be a count of 544694642 with only 25
    // bytes after it, so any attempt to parse this text as tags fails at once.
    const auto raw = text("raw \x01 bytes that are not tags");
    // Blocks 0, 1 and 3 hold the raw text and block 2 real tags. The type "eggs" shows that the
    // comparison minds case, and the DSGB block that inflated data is not parsed either unless its
    // type calls for it.
    const auto file = text("PRAY") + storedBlock("ZZZZ", "odd", raw) + compressedBlock("DSGB", "gallery", raw) +
                      storedBlock("AGNT", "Agent", EGG_TAGS) + storedBlock("eggs", "lower case", raw);
    const auto read = readPrayFile(file);
    ASSERT_EQ(read.blocks.size(), 4u);
    // These blocks must come back as plain data, with `tags` unset and not merely empty.
    for (const std::size_t k : {0u, 1u, 3u}) {
        EXPECT_EQ(read.blocks[k].data, raw) << k;
        EXPECT_FALSE(read.blocks[k].tags.has_value()) << k;
    }
    EXPECT_TRUE(read.blocks[2].tags.has_value());
    // The same raw text under each type that holds tags must be refused, which proves that the
    // type alone decides.
    for (const auto* type : {"AGNT", "DSAG", "LIVE", "EGGS", "EXPC", "DSEX", "SFAM", "DFAM"}) {
        EXPECT_TRUE(readFailure(text("PRAY") + storedBlock(type, "x", raw)).starts_with("PrayException: Block 1 ("))
            << type;
    }
    ovicraft::testing::writeFuzzSeed("fuzz_pray", "unknown-types", file);
}

TEST(PrayFileReader, InflatedDataIsCappedForTheWholeFile) {
    const auto zlib = *bytes::Compressor::compress(text(std::string(100, 'z')), 6);
    const auto limit = std::to_string(MAX_INFLATED_SIZE);
    // Refused on the stated length, before anything is inflated.
    EXPECT_EQ(readFailure(text("PRAY") + blockHeader("FILE", "big", static_cast<std::uint32_t>(zlib.size()),
                                                     0x40000000, 1) + zlib),
              "PrayException: Block 1 (FILE \"big\"): inflating its 1073741824 bytes would take the data inflated "
              "from this file past the limit of " + limit + " bytes");
    // The first block inflates to 100 bytes, and 100 + (limit - 99) is limit + 1, so the second
    // block goes over by a single byte. This shows that the sum over the blocks is capped, not
    // each block alone.
    const auto rest = static_cast<std::uint32_t>(MAX_INFLATED_SIZE - 99);
    // The second stream really inflates to 100 bytes. The limit message, instead of one about
    // differing lengths, shows that the stated length was judged first.
    EXPECT_EQ(readFailure(text("PRAY") + compressedBlock("FILE", "small", text(std::string(100, 'z'))) +
                          blockHeader("FILE", "rest", static_cast<std::uint32_t>(zlib.size()), rest, 1) + zlib),
              "PrayException: Block 2 (FILE \"rest\"): inflating its " + std::to_string(rest) +
                  " bytes would take the data inflated from this file past the limit of " + limit + " bytes");
    // Stored data is the file's own bytes and counts for nothing.
    const auto big = text(std::string(100000, 's'));
    EXPECT_EQ(readPrayFile(text("PRAY") + storedBlock("FILE", "big", big)).blocks.at(0).data, big);
}

TEST(PrayFileReader, StreamedDataComesInBoundedPiecesAndIsChecked) {
    // 8 MiB of zeros shrink about a thousandfold, so a small stored block has to come out in many
    // pieces.
    const bytes::Bytes zeros(8 * 1024 * 1024, 0);
    const auto file = text("PRAY") + compressedBlock("FILE", "zeros", zeros) + storedBlock("FILE", "s", text("abc"));
    const auto blocks = readStoredPrayBlocks(file);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].number, 1u);
    EXPECT_EQ(blocks[0].uncompressedLength, zeros.size());
    EXPECT_LT(blocks[0].stored.size(), 10000u);

    // Adding up sizes without keeping the pieces is enough here, as the content of streamed data
    // is compared in other checks.
    std::size_t total = 0;
    std::size_t largest = 0;
    streamPrayBlockData(blocks[0], [&](bytes::ByteSpan piece) {
        total += piece.size();
        largest = std::max(largest, piece.size());
    });
    EXPECT_EQ(total, zeros.size());
    // No piece may exceed the limit, or a caller's memory use would grow with the block.
    EXPECT_LE(largest, bytes::Compressor::INFLATE_PIECE_SIZE);
    bytes::Bytes stored;
    streamPrayBlockData(blocks[1], [&](bytes::ByteSpan piece) { stored.insert(stored.end(), piece.begin(), piece.end()); });
    EXPECT_EQ(stored, text("abc"));

    // A stated length the data does not reach fails as the reader does.
    const auto zlib = *bytes::Compressor::compress(text(std::string(100, 'z')), 6);
    const auto claims = text("PRAY") + blockHeader("FILE", "z", static_cast<std::uint32_t>(zlib.size()), 101, 1) + zlib;
    try {
        // The sink ignores the data; the fault shows only when the stream ends at 100 bytes
        // instead of the stated 101. Without an exception, FAIL() ends the test.
        streamPrayBlockData(readStoredPrayBlocks(claims).at(0), [](bytes::ByteSpan) {});
        FAIL();
    } catch (const PrayException& failure) {
        // Both ways of reading must word the same fault alike, so the expected text is taken from
        // readPrayFile itself.
        EXPECT_EQ(describeFailure(failure), readFailure(claims));
    }
}

// Bytes in memory that note the largest read asked of them.
class WatchedSource final : public bytes::ByteSource {
public:
    explicit WatchedSource(bytes::ByteSpan bytes) : inner_(bytes) {}
    std::uint64_t size() const override { return inner_.size(); }
    std::uint64_t position() const override { return inner_.position(); }
    void read(std::span<std::uint8_t> into) override {
        // Noted before the read is passed on, so a request that then fails still counts.
        largestRead = std::max(largestRead, into.size());
        inner_.read(into);
    }
    void seek(std::uint64_t position) override { inner_.seek(position); }

    // Public so that the test can look at it after the reader has finished.
    std::size_t largestRead = 0;

private:
    bytes::ByteSpanSource inner_;
};

TEST(PrayFileReader, ABlockReaderReadsInBoundedPiecesAndPassesOverWhatIsNotRead) {
    // A fixed seed keeps the run repeatable. Random bytes hardly compress, so the stored stream
    // stays nearly 300000 bytes long.
    std::mt19937 random(7);
    bytes::Bytes noise(300000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    const auto file = text("PRAY") + storedBlock("EGGS", "Egg", EGG_TAGS) + compressedBlock("FILE", "a.c16", noise) +
                      storedBlock("FILE", "skipped.c16", noise) + storedBlock("FILE", "b.att", text("att data"));
    // Joins the pieces of the current block, so it may be called only after next() has returned
    // one.
    const auto collect = [](PrayBlockReader& reader) {
        bytes::Bytes out;
        reader.streamData([&](bytes::ByteSpan piece) { out.insert(out.end(), piece.begin(), piece.end()); });
        return out;
    };
    WatchedSource source(file);
    PrayBlockReader reader(source);

    const auto egg = reader.next();
    ASSERT_TRUE(egg.has_value());
    EXPECT_EQ(egg->number, 1u);
    // Here the block carries its header's facts only; the data stays in the source until it is
    // asked for.
    EXPECT_TRUE(egg->stored.empty());
    EXPECT_EQ(parseTagBlockData(reader.readStored()), (PrayFileTags{{{"Agent Type", -2}}, {{"Genetics File", "norn"}}}));
    const auto sprite = reader.next();
    ASSERT_TRUE(sprite.has_value());
    // More than two pieces' worth of stored data forces at least three reads if none may be larger
    // than one piece.
    EXPECT_GT(sprite->storedLength, 2 * bytes::Compressor::INFLATE_PIECE_SIZE);
    EXPECT_EQ(collect(reader), noise);
    // The data of this block is deliberately left unread, so the following next() has to pass over
    // 300000 bytes by itself.
    ASSERT_EQ(reader.next().value().name, "skipped.c16");
    const auto att = reader.next();
    ASSERT_TRUE(att.has_value());
    // A skipped block still counts in the numbering. That the right data follows shows that the
    // skip ended exactly at the next header.
    EXPECT_EQ(att->number, 4u);
    EXPECT_EQ(collect(reader), text("att data"));
    EXPECT_FALSE(reader.next().has_value());
    // Checked last so that it covers headers, tags, compressed data and the skipped block
    // together.
    EXPECT_LE(source.largestRead, bytes::Compressor::INFLATE_PIECE_SIZE);
}

TEST(PrayFileReader, EveryPrefixIsAnErrorOrTheWholeBlocksSoFar) {
    const auto first = storedBlock("EGGS", "Egg", EGG_TAGS);
    const auto second = compressedBlock("FILE", "a04a.c16", text(std::string(700, 'q') + "tail"));
    const auto third = storedBlock("FILE", "b.att", text("att data"));
    const auto file = text("PRAY") + first + second + third;
    const auto full = readPrayFile(file);
    ASSERT_EQ(full.blocks.size(), 3u);

    // The lengths at which a cut leaves only whole blocks: after the magic, after the first block
    // and after the second.
    const std::set<std::size_t> boundaries{4, 4 + first.size(), 4 + first.size() + second.size()};
    // The full length is left out, as `full` has already covered it.
    for (std::size_t length = 0; length < file.size(); ++length) {
        const bytes::Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        if (boundaries.contains(length)) {
            const auto read = readPrayFile(prefix);
            // Built from as many blocks as were read, so this alone would accept too few; the
            // count is checked separately below.
            const std::vector<PrayFileBlock> expected(full.blocks.begin(),
                                                      full.blocks.begin() + static_cast<std::ptrdiff_t>(read.blocks.size()));
            EXPECT_EQ(read.blocks, expected) << length;
            // The set is ordered, so a boundary's index is the number of whole blocks before it: 0
            // at length 4, 1 at 199, then 2.
            EXPECT_EQ(read.blocks.size(), static_cast<std::size_t>(std::distance(boundaries.begin(), boundaries.find(length))));
        } else {
            // Any other cut falls inside the magic, a header or a block's data and must throw,
            // never quietly drop the broken block.
            EXPECT_THROW(readPrayFile(prefix), PrayException) << length;
        }
    }
}

}  // namespace
}  // namespace ovicraft::pray
