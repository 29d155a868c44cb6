/*
 * Checks the verdicts given on C16 files without decoding their pixels. c16Problem judges a whole
 * file and names the first thing wrong with it, or nothing; c16HeadProblem judges just the leading
 * bytes together with the file's full size, and may answer that it needs the rest. Most cases
 * start from one small sound file that is cut or has a few bytes overwritten, so the byte
 * positions used below depend on the layout of twoFrames.
 */
#include "sprites/c16_check.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sprites/tests/sprite_fixtures.hpp"

namespace ovicraft::sprites {
namespace {

using namespace ovicraft::sprites::testing;

bytes::Bytes textBytes(std::string_view s) { return bytes::Bytes(s.begin(), s.end()); }

// Two frames, two lines each: a 565 C16 as the game reads it.
bytes::Bytes twoFrames(std::uint32_t flags = 3) {
    // The low bit of a run word marks colour and the bits above it give the length: 0x0005 is two
    // colour pixels, 0x0004 two clear ones. With the end words of lines and frames, frame 0 takes
    // bytes 30 to 43 and frame 1 bytes 44 to 55.
    return c16File(flags, {{2, 2, {{0x0005, 0xF800, 0xF800}, {0x0004}}}, {1, 2, {{0x0003, 0x07E0}, {0x0002}}}});
}

TEST(C16Check, ReadableSpritesOfBothEncodingsPass) {
    EXPECT_EQ(c16Problem(twoFrames()), std::nullopt);
    // Flags 2 mark the 555 encoding, where 3 marks 565.
    EXPECT_EQ(c16Problem(twoFrames(2)), std::nullopt);
    const image::RgbaImage red(3, 4, std::vector<image::Rgba>(12, image::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(c16Problem(compiledC16({red, red})), std::nullopt);
}

TEST(C16Check, WhatIsNotAReadableC16AndWhy) {
    const auto good = twoFrames();
    auto cut = [&](std::size_t size) { return bytes::Bytes(good.begin(), good.begin() + static_cast<long>(size)); };
    // Overwrites bytes in a copy and leaves the size alone. The checked at() throws if a position
    // lies outside the file, so a wrong offset in a case can't go unnoticed.
    auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> values) {
        auto copy = good;
        for (const auto value : values) copy.at(at++) = value;
        return copy;
    };
    // The first frame's entry is at 6 (offset, width, height) and its one line offset at 14;
    // the second's at 18 and 26; the pixels start at 30.
    struct Case {
        const char* what;
        bytes::Bytes file;
        std::string problem;
    };
    // The flags are the first four bytes, lowest first, so text shows up as a number: "hell" is
    // 0x6C6C6568, or 1819043176. A cut at 20 falls inside the second frame's entry (18 to 25) and
    // a cut at 28 inside its line offset (26 to 29). Offset 0xFFFF is past the 56 byte file, and
    // offset 4 is before the tables end.
    const std::vector<Case> cases{
        {"empty", {}, "empty"},
        {"shorter than a header", cut(5), "cut short: 5 bytes, less than a C16 header"},
        {"text", textBytes("hello, I am a text file\n"), "its header does not mark a 565 or 555 C16 (flags 1819043176)"},
        {"an S16", patched(0, {1}), "its header does not mark a 565 or 555 C16 (flags 1)"},
        {"a PNG", textBytes("\x89PNG\r\n\x1a\n....."), "its header does not mark a 565 or 555 C16 (flags 1196314761)"},
        {"no frames", bytes::Bytes{3, 0, 0, 0, 0, 0}, "holds no frames"},
        {"table cut short", cut(20), "cut short: the frame table of 2 frames runs past the end of the file"},
        {"line table cut short", cut(28), "cut short: the line table of frame 1 runs past the end of the file"},
        {"zero height", patched(12, {0, 0}), "frame 0 is 2 by 0 pixels"},
        {"huge frame", patched(10, {0xFF, 0xFF, 0xFF, 0xFF}), "frame 0 of 65535 by 65535 pixels is too large to load"},
        {"line past the end", patched(14, {0xFF, 0xFF, 0, 0}), "line 1 of frame 0 starts past the end of the file"},
        {"pixels past the end", patched(18, {0xFF, 0xFF, 0, 0}), "the pixels of frame 1 start past the end of the file"},
        {"pixels in the table", patched(6, {4, 0, 0, 0}), "the pixels of frame 0 start inside the frame table"},
    };
    for (const auto& c : cases) EXPECT_EQ(c16Problem(c.file).value_or("passes"), c.problem) << c.what;
}

TEST(C16Check, AHugeFileOfZerosIsAnsweredFromItsHeader) {
    // A sparse file as it reads: nothing but zeros.
    const bytes::Bytes zeros(std::size_t{64} << 20, 0);
    EXPECT_EQ(c16Problem(zeros), "its header does not mark a 565 or 555 C16 (flags 0)");
}

TEST(C16Check, AHeadIsJudgedAgainstTheWholeFileSize) {
    const auto good = twoFrames();
    // A view into good, not a copy, so good must outlive the cases.
    const auto head = [&](std::size_t size) { return bytes::ByteSpan(good.data(), size); };
    // The span quoted for the last frame stops one byte short of the file's end, hence the 1 taken
    // off in the expected text.
    constexpr std::uint64_t HUGE_FILE = std::uint64_t{250} << 20;
    const bytes::Bytes zeros(6, 0);
    // The low two bytes of the second frame's offset, which are enough for so small a file. The
    // value is 44.
    const std::uint64_t secondFrame = good.at(18) | good.at(19) << 8;
    struct Case {
        const char* what;
        bytes::ByteSpan head;
        std::uint64_t fileSize;
        std::string verdict;
    };
    // The tables end at 30; the second frame of 1 by 2 pixels can take 22 bytes.
    const std::vector<Case> cases{
        {"the whole file", head(good.size()), good.size(), "passes"},
        {"the tables alone, pixels beyond the head", head(30), good.size(), "passes"},
        {"a header that is not a C16", zeros, HUGE_FILE,
         "its header does not mark a 565 or 555 C16 (flags 0)"},
        {"a huge file behind sound tables", head(30), HUGE_FILE,
         "frame 1 of 1 by 2 pixels spans " + std::to_string(HUGE_FILE - 1 - secondFrame) +
             " bytes of the file; such a frame takes at most 22"},
        {"tables past the head, within the file", head(20), good.size(), "read the whole file"},
        {"a header past the head", head(4), good.size(), "read the whole file"},
        {"tables past the file", head(20), 20, "cut short: the frame table of 2 frames runs past the end of the file"},
        {"a line past the whole file", head(30), 30, "line 1 of frame 0 starts past the end of the file"},
    };
    for (const auto& c : cases) {
        // The size decides between two answers for the same 20 bytes: in a longer file the tables
        // may go on, so the rest is asked for, while in a file of 20 bytes they are cut short.
        const auto verdict = c16HeadProblem(c.head, c.fileSize);
        // A request for the whole file is looked at first; a verdict with neither that nor a
        // problem counts as a pass.
        EXPECT_EQ(verdict.needsWholeFile ? "read the whole file" : verdict.problem.value_or("passes"), c.verdict)
            << c.what;
    }
}

TEST(C16Check, FrameSizesComeFromTheTablesOfAnyHeadThatHoldsThem) {
    const auto file = compiledC16({image::RgbaImage(3, 2), image::RgbaImage(1, 5), image::RgbaImage(4, 1)});
    const std::vector<FrameSize> expected{{3, 2}, {1, 5}, {4, 1}};
    EXPECT_EQ(c16HeadProblem(file, file.size()).frames, expected);
    // Header, three frame entries and the line tables of 1, 4 and 0 further lines.
    const std::size_t tablesEnd = 6 + 3 * 8 + (1 + 4 + 0) * 4;
    EXPECT_EQ(c16HeadProblem(bytes::ByteSpan(file).first(tablesEnd), file.size()).frames, expected);
    for (std::size_t size = 0; size < tablesEnd; ++size) {
        const auto verdict = c16HeadProblem(bytes::ByteSpan(file).first(size), file.size());
        EXPECT_TRUE(verdict.needsWholeFile) << size;
        // No partial list is given, even when the first frames' entries are already there.
        EXPECT_EQ(verdict.frames, std::vector<FrameSize>{}) << size;
    }
}

TEST(C16Check, NoFrameSizesForWhatIsNotAC16) {
    auto file = compiledC16({image::RgbaImage(3, 2)});
    // Only the flags change and the tables stay sound, so the flags alone must be enough to
    // withhold the sizes.
    file[0] = 0;  // an S16's flags
    EXPECT_EQ(c16HeadProblem(file, file.size()).frames, std::vector<FrameSize>{});
    file[0] = 7;
    EXPECT_EQ(c16HeadProblem(file, file.size()).frames, std::vector<FrameSize>{});
}

}  // namespace
}  // namespace ovicraft::sprites
