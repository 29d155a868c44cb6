/*
 * Checks the PRAY writer by building data, writing it with attachments held in memory and looking
 * at the bytes that come out. Most tests read the result back with readPrayFile, while the
 * compression test walks the headers and calls zlib directly, so that it does not lean on the
 * reader. EggProject supplies the common input and keeps each attachment's content for comparison.
 * The remaining tests cover progress messages, cancelling, and the failures for missing files,
 * long names and inline data that is not tags.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>

#include "bytes/io_exception.hpp"
#include "errors/exception.hpp"
#include "paths/path_util.hpp"
#include "pray/pray_data_builder.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/pray_file_writer.hpp"
#include "pray/tests/pray_fixture.hpp"
#include "support/fuzz_seeds.hpp"
#include "support/log_capture.hpp"

namespace ovicraft::pray {
namespace {

using ovicraft::testing::LogCapture;
using fixtures::MemoryAttachments;
using fixtures::text;

// The bytes take only 21 values (0 to 6, 40 to 46 and 80 to 86), so the data looks irregular yet
// still compresses. The seed decides the content, which gives each attachment its own.
bytes::Bytes noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    bytes::Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(random() % 7 + (random() % 3) * 40);
    return out;
}

// An egg whose attachments are named as a compile names them: project files by their
// full paths, generated files by bare names.
struct EggProject {
    MemoryAttachments files;
    std::vector<std::string> attachments;
    // Runs parallel to `attachments`: entry k is the content of attachment k.
    std::vector<bytes::Bytes> contents;

    // Attachment k is 500 + 97k bytes long, so the four default files have 500, 597, 694 and 791
    // bytes and a swap would show. Even numbers get a full path and odd ones a bare name.
    explicit EggProject(int count = 4) {
        for (int k = 0; k < count; ++k) {
            auto content = noise(500 + 97 * static_cast<std::size_t>(k), static_cast<unsigned>(k));
            // The number keeps names distinct once the letters start again after 26: 0 gives
            // "a04a.c16" and 9 gives "j94a.c16".
            const auto name = std::string(1, static_cast<char>('a' + k % 26)) + std::to_string(k) + "4a.c16";
            attachments.push_back(k % 2 == 0 ? "/home/u/project/Sprites/" + name : name);
            // The content is copied here and moved into `contents` only afterwards; in the other
            // order an emptied buffer would be attached.
            files.set(attachments.back(), content);
            contents.push_back(std::move(content));
        }
    }

    // The first build() closes the tag block and the second the whole data.
    PrayData data() {
        return PrayDataBuilder()
            .tagBlock("EGGS", "Egg")
            .withIntTag("Agent Type", 0)
            .withStringTag("Genetics File", "norn")
            .withAttachments(attachments)
            .build()
            .build();
    }

    // Builds the data afresh for each call, so one project can be written several times at
    // different levels. No level means no compression.
    bytes::Bytes write(std::optional<int> level, const std::stop_token& stop = {}) {
        return writePrayData(stop, files.source(), data(), level);
    }
};

// Uses zlib itself to check the writer's streams independently. `size` must be the full inflated
// size: with too little room uncompress does not return Z_OK, and with too much the result is
// trimmed to the length it reports.
bytes::Bytes inflate(const bytes::Bytes& stored, std::size_t size) {
    bytes::Bytes out(size);
    uLongf length = size;
    EXPECT_EQ(uncompress(out.data(), &length, stored.data(), static_cast<uLong>(stored.size())), Z_OK);
    out.resize(length);
    return out;
}

// The 32-bit little-endian field at `at`.
std::uint32_t u32At(const bytes::Bytes& file, std::size_t at) {
    // Each byte is widened to 32 bits unsigned before the shift, so a top byte of 0x80 or more
    // does not run into a sign bit. at() throws if the field lies past the end.
    return static_cast<std::uint32_t>(file.at(at)) | static_cast<std::uint32_t>(file.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(file.at(at + 2)) << 16 | static_cast<std::uint32_t>(file.at(at + 3)) << 24;
}

// The stored bytes of every block, found by walking the headers.
std::vector<bytes::Bytes> storedData(const bytes::Bytes& file) {
    std::vector<bytes::Bytes> out;
    // Starts after the 4 bytes of magic.
    for (std::size_t at = 4; at < file.size();) {
        // The type takes 4 bytes and the name 128, so the stored length is at 132, the
        // uncompressed length at 136, the flags at 140 and the data at 144.
        const auto length = u32At(file, at + 132);
        out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 144),
                         file.begin() + static_cast<std::ptrdiff_t>(at + 144 + length));
        // The next header follows the data directly; a wrong stored length would throw every later
        // block off.
        at += 144 + length;
    }
    return out;
}

TEST(PrayFileWriter, AttachedFilesFollowTheBlocksUnchanged) {
    EggProject project;
    const auto bytes = project.write(std::nullopt);
    const auto file = readPrayFile(bytes);
    // The egg's own tag block and one block for each of the four attachments.
    ASSERT_EQ(file.blocks.size(), 5u);
    EXPECT_EQ(file.blocks[0].type, "EGGS");
    std::size_t expectedSize = 4 + 144 + file.blocks[0].data.size();
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& block = file.blocks[k + 1];
        EXPECT_EQ(block.type, "FILE");
        // Blocks carry the bare file name even where the attachment was given by its full path.
        EXPECT_EQ(block.name, std::string(1, static_cast<char>('a' + k)) + std::to_string(k) + "4a.c16");
        EXPECT_EQ(block.flags, 0u);
        EXPECT_EQ(block.data, project.contents[k]);
        expectedSize += 144 + project.contents[k].size();
    }
    // Adding up magic, headers and data leaves no room for padding or stray bytes, which reading
    // back might not show.
    EXPECT_EQ(bytes.size(), expectedSize);
    // Level 0 must give the same bytes as no level, which also shows that writing the same project
    // twice gives the same file.
    EXPECT_EQ(project.write(0), bytes);
    ovicraft::testing::writeFuzzSeed("fuzz_pray", "egg-stored", bytes);
}

TEST(PrayFileWriter, LevelNineCompressesEveryBlockAsAZlibStream) {
    EggProject project;
    // The uncompressed writing of the same project serves as the expected content, tag block
    // included.
    const auto plain = storedData(project.write(std::nullopt));
    const auto compressedFile = project.write(9);
    const auto compressed = storedData(compressedFile);
    ASSERT_EQ(compressed.size(), plain.size());
    for (std::size_t k = 0, at = 4; k < plain.size(); ++k) {
        EXPECT_EQ(u32At(compressedFile, at + 140), 1u) << k;
        const auto uncompressed = u32At(compressedFile, at + 136);
        EXPECT_EQ(uncompressed, plain[k].size()) << k;
        EXPECT_EQ(inflate(compressed[k], plain[k].size()), plain[k]) << k;
        // Steps by the compressed size, since `at` walks the headers of the compressed file.
        at += 144 + compressed[k].size();
    }
    ovicraft::testing::writeFuzzSeed("fuzz_pray", "egg-level-9", compressedFile);
}

TEST(PrayFileWriter, ACompressorFailureStoresTheBlockUncompressed) {
    LogCapture log;
    EggProject project(1);
    // zlib refuses level 12; the writer keeps the data as it is.
    const auto file = readPrayFile(project.write(12));
    // Both blocks, tags and attachment, must have the compressed flag clear, or a reader would try
    // to inflate plain data.
    for (const auto& block : file.blocks) EXPECT_EQ(block.flags, 0u);
    EXPECT_EQ(file.blocks[1].data, project.contents[0]);
    const auto lines = log.entries();
    ASSERT_FALSE(lines.empty());
    // The failure does not reach the caller, so the log is where it shows.
    EXPECT_EQ(lines[0].kind, "error");
    EXPECT_TRUE(lines[0].message.starts_with("Failed to compress byte array")) << lines[0].message;
}

TEST(PrayFileWriter, ReportsEachInlinedFileAsProgress) {
    LogCapture log({log::LOG_PROGRESS});
    EggProject project(10);
    project.write(std::nullopt);
    const auto lines = log.entries();
    // Ten attachments and the closing message.
    ASSERT_EQ(lines.size(), 11u);
    // The number is padded to the width of the total, hence two spaces before 1 when there are 10
    // files. The message names the path as it was attached, not the shortened block name.
    EXPECT_EQ(lines[0].message,
              "%progress%Inlining file  1 of 10 : " + project.attachments[0] + " as " + project.attachments[0]);
    EXPECT_EQ(lines[9].message, "%progress%Inlining file 10 of 10 : j94a.c16 as j94a.c16");
    EXPECT_EQ(lines[10].message, "%progress%Finalizing bytes...");
    for (const auto& line : lines) EXPECT_TRUE(line.replace);
}

TEST(PrayFileWriter, AMissingAttachmentStopsTheWriting) {
    const auto data = PrayDataBuilder().tagBlock("EGGS", "Egg").withAttachment("gone.c16").build().build();
    try {
        // The source refers to the temporary MemoryAttachments, which lives until this whole call
        // ends; keeping the source in a variable would leave it dangling.
        writePrayData({}, MemoryAttachments().source(), data, std::nullopt);
        FAIL();
    } catch (const FileNotFoundException& failure) {
        EXPECT_STREQ(failure.what(), "Failed to find inline file: gone.c16 on line: 0");
        EXPECT_EQ(failure.file(), "gone.c16");
    }
}

TEST(PrayFileWriter, AttachedFileNamesMustFitTheNameField) {
    MemoryAttachments files;
    // 124 + 4 makes 128 characters, which fill the name field to the last byte and leave no NUL
    // after the name. The writer refuses this length already.
    const std::string longName = std::string(124, 'g') + ".c16";
    files.set(longName, text("x"));
    const auto data = PrayDataBuilder().tagBlock("EGGS", "Egg").withAttachment(longName).build().build();
    try {
        writePrayData({}, files.source(), data, std::nullopt);
        FAIL();
    } catch (const PrayException& failure) {
        EXPECT_NE(std::string(failure.what()).find("Block name '" + longName + "' is too long"), std::string::npos);
    }
}

TEST(PrayFileWriter, InlineDataUnderATagBlockTypeMustBeTags) {
    MemoryAttachments files;
    files.set("notes.bin", text("not tags"));
    // Eight zero bytes are two counts of 0, the smallest complete tag data.
    files.set("tags.bin", bytes::Bytes(8, 0));
    PrayData data;
    data.inlineFiles.push_back({.blockTag = "AGNT", .outputFileName = "notes.bin", .inputFileName = "notes.bin"});
    const auto access = files.source();
    // Read as a count, "not " is far larger than the 4 bytes after it could hold, so the content
    // cannot be tags.
    EXPECT_THROW(writePrayData({}, access, data, std::nullopt), PrayException);

    // Empty tags and photo data are fine: the reader takes them as they are.
    data.inlineFiles = {{.blockTag = "AGNT", .outputFileName = "tags.bin", .inputFileName = "tags.bin"},
                        {.blockTag = "PHOT", .outputFileName = "p.s16", .inputFileName = "notes.bin"}};
    const auto file = readPrayFile(writePrayData({}, access, data, std::nullopt));
    ASSERT_EQ(file.blocks.size(), 2u);
    // The tags are present but empty, which differs from a block without tags.
    EXPECT_EQ(file.blocks[0].tags, PrayFileTags{});
    // The very bytes refused under AGNT pass under PHOT, so the block type decides and not the
    // file.
    EXPECT_EQ(file.blocks[1].data, text("not tags"));
}

TEST(PrayFileWriter, StopsBeforeTheNextFileOnceCancelled) {
    LogCapture log({log::LOG_PROGRESS});
    EggProject project(5);
    std::stop_source stop;
    // Asks for the stop from inside the writing, when the second file is reported. With 5 files
    // the number is not padded, so the search text has a single space; with 10 or more it would
    // not match.
    log.onEntry([&](const ovicraft::testing::LogEntry& entry) {
        if (entry.message.find("Inlining file 2") != std::string::npos) stop.request_stop();
    });
    EXPECT_THROW(project.write(std::nullopt, stop.get_token()), CancelledException);

    std::stop_source already;
    // A stop asked for before the start must end the writing too.
    already.request_stop();
    EXPECT_THROW(project.write(std::nullopt, already.get_token()), CancelledException);
}

TEST(PrayFileWriter, FiftyTagsAndTwentyAttachmentsReadBackAsWritten) {
    EggProject project(20);
    PrayDataBuilder builder;
    // Text beyond ASCII in the name and values shows that the bytes survive the round trip.
    auto block = builder.tagBlock("EGGS", "Round \u00e9 trip");
    PrayFileTags expected;
    for (int k = 0; k < 23; ++k) {
        const auto name = "Int " + std::to_string(k);
        // Signs alternate and sizes grow, from 0 and 100003 and -200006 up to -2200066 for tag 22,
        // so all four bytes of the field are put to use.
        const std::int32_t value = (k % 2 == 0 ? -1 : 1) * k * 100003;
        // The return value is dropped, so the loops rely on the call adding to `block` itself.
        block.withIntTag(name, value);
        expected.intTags.push_back({name, value});
    }
    for (int k = 0; k < 27; ++k) {
        const auto name = "Text " + std::to_string(k);
        // Lengths grow by 3 bytes from tag to tag, so most values do not end on a multiple of
        // four.
        const auto value = "value \u00e9\u20ac " + std::string(static_cast<std::size_t>(k) * 3, 'v');
        block.withStringTag(name, value);
        expected.stringTags.push_back({name, value});
    }
    block.withAttachments(project.attachments);
    const auto data = block.build().build();

    // The builder adds these tags for the attachments by itself, numbered from 1, so number k
    // belongs to attachment k - 1.
    for (int k = 1; k <= 20; ++k) {
        const auto n = std::to_string(k);
        expected.intTags.push_back({"Dependency Category " + n, 2});
        expected.stringTags.push_back({"Dependency " + n, paths::PathUtil::getLastPathComponent(project.attachments[static_cast<std::size_t>(k - 1)]).value()});
    }
    expected.intTags.push_back({"Dependency Count", 20});
    expected.intTags.push_back({"Script Count", 0});
    // Tags are written in order of name, compared as text: "Int 10" comes before "Int 2". Names
    // are unique within each list, so the order is fully settled.
    const auto byName = [](const auto& a, const auto& b) { return a.name < b.name; };
    std::sort(expected.intTags.begin(), expected.intTags.end(), byName);
    std::sort(expected.stringTags.begin(), expected.stringTags.end(), byName);

    // The same data goes through plain and compressed writing, and the tags and contents read back
    // must not differ.
    for (const std::optional<int> level : {std::optional<int>(), std::optional<int>(6)}) {
        const auto bytes = writePrayData({}, project.files.source(), data, level);
        const auto file = readPrayFile(bytes);
        ASSERT_EQ(file.blocks.size(), 21u);
        EXPECT_EQ(file.blocks[0].name, "Round \u00e9 trip");
        EXPECT_EQ(file.blocks[0].tags, expected);
        for (std::size_t k = 0; k < 20; ++k) {
            EXPECT_EQ(file.blocks[k + 1].name, paths::PathUtil::getLastPathComponent(project.attachments[k]));
            EXPECT_EQ(file.blocks[k + 1].data, project.contents[k]);
            EXPECT_EQ(file.blocks[k + 1].compressed(), level.has_value());
        }
    }
}

}  // namespace
}  // namespace ovicraft::pray
