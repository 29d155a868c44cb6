/*
 * Runs the built program's inspect command on PRAY files assembled byte by byte and checks its
 * exit status, standard output and standard error. Helpers join headers, tags and data into file
 * contents, a test writes them into its own temporary folder and starts the program as a child
 * process, and the text or JSON that comes back is compared with lengths and hashes known or
 * worked out here. Sound files, damaged files, big attachments, paths that are not regular files
 * and bad command lines are all tried this way, so the tests share constants and helpers but no
 * files.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "bytes/compressor.hpp"
#include "project_fixture.hpp"
#include "pray/tests/pray_fixture.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace ovicraft::pray::fixtures;
using ovicraft::cli::testing::peakMebibytesOf;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;

// Only the stored length is taken from the bytes passed in. The uncompressed length and the flags
// are written as given, even when they do not match the data: the bad-file test declares 100 bytes
// and flag 1 for the 8 bytes "not zlib".
Bytes block(std::string_view type, std::string_view name, const Bytes& stored, std::uint32_t uncompressed,
            std::uint32_t flags) {
    return blockHeader(type, name, static_cast<std::uint32_t>(stored.size()), uncompressed, flags) + stored;
}

// The integer tags come first, then the string tags, each group led by its count and each name and
// string by its length. The sizes add up to the 53 bytes expected in the listings: 4 + 4 + 10 + 4
// = 22 for the integer group and 4 + 4 + 13 + 4 + 6 = 31 for the string group. 0xFFFFFFFF must be
// read as signed, giving -1, and the string holds a quote and a newline to test escaping.
const Bytes EGG_TAGS = u32(1) + u32(10) + text("Agent Type") + u32(0xFFFFFFFF) + u32(1) + u32(13) +
                       text("Genetics File") + u32(6) + text("no\"r\nn");

// An egg whose sprite is stored and whose ATT file is compressed.
Bytes eggFile() {
    // 200 equal letters shrink when packed, so the stored and uncompressed lengths differ and a
    // listing that mixed them up would fail.
    const auto att = text(std::string(200, 'a'));
    const auto packed = *ovicraft::bytes::Compressor::compress(att, 9);
    return text("PRAY") + storedBlock("EGGS", "Spotted Norn", EGG_TAGS) + storedBlock("FILE", "a04a.c16", text("abc")) +
           block("FILE", "a04a.att", packed, 200, 1);
}

// The length is computed, as different zlib builds may pack the same data to different sizes. The
// input and the level 9 must stay the same as in eggFile, or the expected listing no longer fits
// the file.
std::string packedLength() { return std::to_string(ovicraft::bytes::Compressor::compress(text(std::string(200, 'a')), 9)->size()); }

const std::string INSPECT_USAGE = "usage: ovicraft inspect FILE.agents [--json]";

TEST(InspectCommand, ListsEveryBlockWithItsTagsOrItsHash) {
    TempDir dir;
    const auto path = dir.write("egg.agents", eggFile()).string();
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "inspect", path});
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(result.exitCode, 0);
    // Building the file a second time gives the same bytes, so its size can be taken without
    // keeping the first copy.
    const auto size = std::to_string(eggFile().size());
    // The whole text is compared, blank lines included. A block with tags shows them in place of a
    // hash, and the newline inside the string comes out as \n so that the tag keeps to one line.
    // The first hash is the well-known SHA-256 of "abc". For the compressed block, size and hash
    // are of the 200 inflated bytes, not of the packed ones.
    EXPECT_EQ(result.out,
              path + ": PRAY file, " + size + " bytes, 3 blocks\n"
              "\n"
              "Block 1: EGGS \"Spotted Norn\"\n"
              "  flags 0 (stored), stored length 53, uncompressed length 53\n"
              "  integer tags: 1\n"
              "    Agent Type = -1\n"
              "  string tags: 1\n"
              "    Genetics File = \"no\\\"r\\nn\"\n"
              "\n"
              "Block 2: FILE \"a04a.c16\"\n"
              "  flags 0 (stored), stored length 3, uncompressed length 3\n"
              "  size 3 bytes, sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"
              "\n"
              "Block 3: FILE \"a04a.att\"\n"
              "  flags 1 (zlib), stored length " + packedLength() + ", uncompressed length 200\n"
              "  size 200 bytes, sha256 c2a908d98f5df987ade41b5fce213067efbcc21ef2240212a41e54b5e7c28ae5\n");
}

TEST(InspectCommand, JsonCarriesTheSameFacts) {
    TempDir dir;
    const auto path = dir.write("egg.agents", eggFile()).string();
    // The option stands before the path here and after it in other tests: both orders must work.
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "inspect", "--json", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["file"], path);
    EXPECT_EQ(json["size"], eggFile().size());
    ASSERT_EQ(json["blocks"].size(), 3u);
    const auto& egg = json["blocks"][0];
    EXPECT_EQ(egg["type"], "EGGS");
    EXPECT_EQ(egg["name"], "Spotted Norn");
    EXPECT_EQ(egg["compressed"], false);
    // The array is compared as a whole, so the order of the tags, their kinds and the type of each
    // value all count: -1 must be a number. The raw string leaves the escapes for the JSON parser
    // to decode.
    EXPECT_EQ(egg["tags"], nlohmann::json::parse(R"([
        {"name": "Agent Type", "kind": "integer", "value": -1},
        {"name": "Genetics File", "kind": "string", "value": "no\"r\nn"}])"));
    const auto& att = json["blocks"][2];
    EXPECT_EQ(att["flags"], 1);
    EXPECT_EQ(att["compressed"], true);
    EXPECT_EQ(att["uncompressedLength"], 200);
    EXPECT_EQ(att["size"], 200);
    EXPECT_EQ(json["blocks"][1]["sha256"], "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // An absent key is expected for a block without tags, not an empty array.
    EXPECT_FALSE(json["blocks"][1].contains("tags"));
}

// Blocks of types that hold no tags, known or not, are listed as data with their hash.
Bytes fileWithUnknownBlocks() {
    return text("PRAY") + storedBlock("ZZZZ", "odd", text("abc")) + compressedBlock("DSGB", "gallery", text("abc")) +
           storedBlock("EGGS", "Egg", EGG_TAGS);
}

// ZZZZ is stored and DSGB is compressed, yet both hold "abc", so the two must show the same size
// and hash. The egg block comes last to show that reading goes on correctly after blocks without
// tags.
TEST(InspectCommand, BlocksThatHoldNoTagsAreListedAsData) {
    TempDir dir;
    const auto file = fileWithUnknownBlocks();
    const auto path = dir.write("odd.agents", file).string();
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "inspect", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The expected length relies on compressedBlock packing to the same size as level 9 does. It
    // is more than 3, since the zlib header and checksum alone take 6 bytes.
    const auto packed = std::to_string(ovicraft::bytes::Compressor::compress(text("abc"), 9)->size());
    const std::string abcHash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(result.out,
              path + ": PRAY file, " + std::to_string(file.size()) + " bytes, 3 blocks\n"
              "\n"
              "Block 1: ZZZZ \"odd\"\n"
              "  flags 0 (stored), stored length 3, uncompressed length 3\n"
              "  size 3 bytes, sha256 " + abcHash + "\n"
              "\n"
              "Block 2: DSGB \"gallery\"\n"
              "  flags 1 (zlib), stored length " + packed + ", uncompressed length 3\n"
              "  size 3 bytes, sha256 " + abcHash + "\n"
              "\n"
              "Block 3: EGGS \"Egg\"\n"
              "  flags 0 (stored), stored length 53, uncompressed length 53\n"
              "  integer tags: 1\n"
              "    Agent Type = -1\n"
              "  string tags: 1\n"
              "    Genetics File = \"no\\\"r\\nn\"\n");

    const auto json = runProcess({OVICRAFT_EXECUTABLE, "inspect", path, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The array is copied out of the parsed document, which is a temporary gone at the end of this
    // statement. A reference here would dangle.
    const auto blocks = nlohmann::json::parse(json.out)["blocks"];
    ASSERT_EQ(blocks.size(), 3u);
    // The index is printed with a failure, as the same checks run on the stored block and on the
    // compressed one.
    for (const std::size_t k : {0u, 1u}) {
        EXPECT_EQ(blocks[k]["size"], 3) << k;
        EXPECT_EQ(blocks[k]["sha256"], abcHash) << k;
        EXPECT_FALSE(blocks[k].contains("tags")) << k;
    }
    EXPECT_EQ(blocks[0]["type"], "ZZZZ");
    EXPECT_EQ(blocks[1]["type"], "DSGB");
    EXPECT_EQ(blocks[2]["tags"].size(), 2u);
}

// Gives the expected hash without building the whole data: one buffer of 1 MiB is fed to the
// digest again and again. For 192 MiB that is 192 passes, and a size that is not a whole number of
// MiB would end with a shorter one.
std::string sha256OfZeros(std::uint64_t size) {
    const Bytes zeros(1024 * 1024, 0);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    for (std::uint64_t left = size; left > 0;) {
        const auto now = std::min<std::uint64_t>(left, zeros.size());
        EVP_DigestUpdate(context, zeros.data(), now);
        left -= now;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    std::string hex;
    // Two hex digits and the terminating null. The 32 bytes of a SHA-256 digest thus become 64
    // characters, each byte keeping its leading zero.
    char pair[3];
    for (unsigned int k = 0; k < length; ++k) {
        std::snprintf(pair, sizeof pair, "%02x", digest[k]);
        hex += pair;
    }
    return hex;
}

// The peak resident memory of a run of the program: a child of this test runs it, so that
// what the child's children used is the program's alone.
TEST(InspectCommand, AttachmentsAreHashedWithoutHoldingThemOrTheFile) {
    // 192 MiB of zeros inflated from a file of about 200 KB, and 96 MiB of zeros stored as they
    // are (the file on disk is sparse, but read it is all there).
    constexpr std::uint64_t INFLATED = 192ull * 1024 * 1024;
    // Both sizes must fit the 32-bit length fields of a block header: 192 MiB is 201326592, well
    // below 4294967296.
    constexpr std::uint64_t STORED = 96ull * 1024 * 1024;
    TempDir dir;
    const auto egg = text("PRAY") + storedBlock("EGGS", "Egg", EGG_TAGS);
    const auto bomb = dir.write("bomb.agents", egg + block("FILE", "zeros.c16", zlibOfZeros(INFLATED), INFLATED, 1));
    const auto big = dir.write("big.agents", egg + blockHeader("FILE", "zeros.c16", STORED, STORED, 0));
    // The header written above promises 96 MiB that are not there yet. Growing the file adds them
    // as a hole that reads as zeros; without this the block would run past the end of the file and
    // be refused.
    std::filesystem::resize_file(big, std::filesystem::file_size(big) + STORED);

    // Holding the data or the file would take more than 32 MiB above what the program takes to
    // start (the window's libraries are loaded by every run of the program).
    const auto atStart = peakMebibytesOf({OVICRAFT_EXECUTABLE, "--version"});
    ASSERT_LT(atStart, 254);
    for (const auto& [path, size] : {std::pair{bomb.string(), INFLATED}, std::pair{big.string(), STORED}}) {
        const auto result = runProcess({OVICRAFT_EXECUTABLE, "inspect", path, "--json"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Block 0 is the egg, so the attachment is at index 1.
        const auto zeros = nlohmann::json::parse(result.out)["blocks"][1];
        EXPECT_EQ(zeros["size"], size) << path;
        EXPECT_EQ(zeros["sha256"], sha256OfZeros(size)) << path;
        // The program is run a second time for the measurement. Subtracting the peak of a bare
        // start leaves what inspecting costs: the limit of 32 MiB is a third of the smaller
        // attachment, so holding either one whole would go over it.
        EXPECT_LT(peakMebibytesOf({OVICRAFT_EXECUTABLE, "inspect", path}) - atStart, 32) << path;
    }
}

TEST(InspectCommand, ABadFileIsNamedOnStandardErrorWithExitOne) {
    TempDir dir;
    const auto egg = eggFile();
    // The numbers in the messages follow from the bytes. A tag block of just the count 9 has used
    // its 4 bytes, so 0 are left. In the last case block 2 starts at 4 for "PRAY" + 144 for the
    // first header + 8 for "not zlib" = 156, and "FI" leaves 2 bytes where a header needs 144.
    const struct {
        const char* fault;
        Bytes content;
        std::string message;
    } cases[] = {
        {"cut short", Bytes(egg.begin(), egg.end() - 5),
         ": Block 3 (FILE \"a04a.att\"): its stored length " + packedLength() + " runs past the end of the file"},
        {"not a PRAY file", text("RIFF...."), ": Not a PRAY file: it does not begin with \"PRAY\""},
        {"tags that do not fit", text("PRAY") + storedBlock("EGGS", "Egg", u32(9)),
         ": Block 1 (EGGS \"Egg\"): integer tag count 9 cannot fit in the 0 bytes left of the tag data"},
        {"header cut short", egg + text("FILE"),
         ": Block 4 at offset " + std::to_string(egg.size()) + " is cut short: its header needs 144 bytes, 4 are left"},
        {"huge stored length", egg + blockHeader("FILE", "huge.c16", 0xFFFFFFFF, 0xFFFFFFFF, 0) + text("abc"),
         ": Block 4 (FILE \"huge.c16\"): its stored length 4294967295 runs past the end of the file (3 bytes left)"},
        // A damaged header is told before the data of the blocks ahead of it is read.
        {"data that does not inflate, then a header cut short",
         text("PRAY") + block("FILE", "z.att", text("not zlib"), 100, 1) + text("FI"),
         ": Block 2 at offset 156 is cut short: its header needs 144 bytes, 2 are left"},
    };
    for (const auto& c : cases) {
        const auto path = dir.write("bad.agents", c.content).string();
        const auto result = runProcess({OVICRAFT_EXECUTABLE, "inspect", path});
        EXPECT_EQ(result.exitCode, 1) << c.fault;
        // Several cases have sound blocks ahead of the damaged one, and even these must not be
        // listed: a file is either reported whole or not at all.
        EXPECT_EQ(result.out, "") << c.fault;
        // Only the start of the message is compared, so it may go on with further detail.
        EXPECT_TRUE(result.err.starts_with("ovicraft inspect: " + path + c.message)) << c.fault << ": " << result.err;
    }

    // For a file that is not there only the path is looked for, leaving the wording of the reason
    // open.
    const auto missing = dir.str() + "/missing.agents";
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "inspect", missing});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
}

TEST(InspectCommand, WhatIsNotARegularFileIsRefusedWithoutWaitingOnIt) {
    TempDir dir;
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does here. The kind of file has to be found out first, or the run would hang.
    const auto fifo = dir.str() + "/pipe.agents";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.str() + "/folder.agents");
    // Reading /dev/zero never comes to an end. It is reached through a link, so the kind reported
    // must be that of the link's target.
    std::filesystem::create_symlink("/dev/zero", dir.str() + "/zero.agents");
    const std::pair<std::string, std::string> refused[] = {
        {fifo, "a FIFO (named pipe)"},
        {dir.str() + "/folder.agents", "a directory"},
        {dir.str() + "/zero.agents", "a device"},
    };
    for (const auto& [path, kind] : refused) {
        const auto result = runProcess({OVICRAFT_EXECUTABLE, "inspect", path});
        EXPECT_EQ(result.exitCode, 1) << path;
        EXPECT_EQ(result.out, "") << path;
        EXPECT_NE(result.err.find("Cannot read " + path + ": it is " + kind + ", not a regular file"), std::string::npos)
            << result.err;
    }
}

TEST(InspectCommand, BadUsageExitsTwoWithTheUsage) {
    // In turn: no file, an option but still no file, an unknown option, and two files where one is
    // taken.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--json"},
        {"--frobnicate", "x.agents"},
        {"a.agents", "b.agents"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> argv{OVICRAFT_EXECUTABLE, "inspect"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = runProcess(argv);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
        // Asked for JSON, the failure comes as JSON too.
        if (std::ranges::find(args, "--json") != args.end()) {
            EXPECT_EQ(nlohmann::json::parse(result.out, nullptr, false)["error"]["exitStatus"], 2) << result.out;
        } else {
            EXPECT_EQ(result.out, "");
        }
        // The usage goes to standard error in both modes, even when the failure is also told as
        // JSON on standard output.
        EXPECT_NE(result.err.find(INSPECT_USAGE), std::string::npos) << result.err;
    }
}

}  // namespace
