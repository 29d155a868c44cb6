#include "sprites/c16_sprite_file.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "bytes/io_exception.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "support/failure_of.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::sprites {
namespace {

using image::OPAQUE_BLACK;
using image::Rgba;
using image::TRANSPARENT_BLACK;
using testing::c16File;
using testing::readerOf;

constexpr auto CLEAR = SpriteBlack::Transparent;

image::RgbaImage decodeOnly(const bytes::Bytes& file, SpriteBlack black = CLEAR) {
    C16SpriteFile sprite(readerOf(file), black);
    const auto frames = sprite.getAsyncFrames();
    EXPECT_EQ(frames.size(), 1u);
    return *frames.at(0)->image();
}

// "{exception class}: {message}" of reading every frame of the file.
std::string failure(const bytes::Bytes& file) {
    return ovicraft::testing::failureOf([&] {
        C16SpriteFile sprite(readerOf(file), CLEAR);
        for (const auto& frame : sprite.getAsyncFrames()) frame->image();
    });
}

TEST(ColorEncoding, DecodesTheExtremeWords) {
    EXPECT_EQ(decodeColor(ColorEncoding::X_565, 0xFFFF), (Rgba{248, 252, 248, 255}));
    EXPECT_EQ(decodeColor(ColorEncoding::X_555, 0x7FFF), (Rgba{248, 248, 248, 255}));
    EXPECT_EQ(decodeColor(ColorEncoding::X_565, 0xF800), (Rgba{248, 0, 0, 255}));
    EXPECT_EQ(decodeColor(ColorEncoding::X_555, 0x03E0), (Rgba{0, 248, 0, 255}));
    EXPECT_EQ(encodeColor(ColorEncoding::X_565, 255, 255, 255), 0xFFFF);
    EXPECT_EQ(encodeColor(ColorEncoding::X_555, 255, 255, 255), 0x7FFF);
    EXPECT_EQ(encodeColor(ColorEncoding::X_565, 7, 3, 7), 0);  // low bits dropped, not rounded
    EXPECT_EQ(colorTable(ColorEncoding::X_565, SpriteBlack::Transparent)[0], TRANSPARENT_BLACK);
    EXPECT_EQ(colorTable(ColorEncoding::X_565, SpriteBlack::Opaque)[0], OPAQUE_BLACK);
    EXPECT_EQ(colorEncodingName(ColorEncoding::X_555), "555");
}

TEST(C16SpriteFile, FlagsChooseTheEncoding) {
    // One colour pixel 0x7FFF: white in 555, a cyan-ish colour in 565.
    const std::vector<testing::C16Frame> frame{{1, 1, {{0x0003, 0x7FFF}}}};
    const auto in565 = c16File(3, frame);
    const auto in555 = c16File(2, frame);
    EXPECT_EQ(decodeOnly(in565).at(0, 0), (Rgba{120, 252, 248, 255}));
    EXPECT_EQ(decodeOnly(in555).at(0, 0), (Rgba{248, 248, 248, 255}));
    ovicraft::testing::writeFuzzSeed("fuzz_c16", "one-pixel-565.c16", in565);
    ovicraft::testing::writeFuzzSeed("fuzz_c16", "one-pixel-555.c16", in555);
}

TEST(C16SpriteFile, RejectsOtherFlags) {
    const std::string s16 = "SpriteParserException: C16 parse exception. This file is "
                            "probably a S16 masquerading as a C16!";
    for (const std::uint32_t flags : {0u, 1u, 4u, 5u}) {
        EXPECT_EQ(failure(c16File(flags, {})), s16) << flags;
    }
    EXPECT_EQ(failure(c16File(7, {})), "SpriteParserException: C16 file encoding not recognised. ('7')");
    EXPECT_EQ(failure(c16File(0x80000002, {})),
              "SpriteParserException: C16 file encoding not recognised. ('2147483650')");
}

TEST(C16SpriteFile, BlackDependsOnTheRunKind) {
    // Transparent run of 1, then a colour run of 1 whose colour is the word 0.
    const auto file = c16File(3, {{2, 1, {{0x0002, 0x0003, 0x0000}}}});
    const auto plain = decodeOnly(file, SpriteBlack::Transparent);
    EXPECT_EQ(plain.at(0, 0), TRANSPARENT_BLACK);
    EXPECT_EQ(plain.at(1, 0), OPAQUE_BLACK);
    const auto kept = decodeOnly(file, SpriteBlack::Opaque);
    EXPECT_EQ(kept.at(0, 0), OPAQUE_BLACK);
    EXPECT_EQ(kept.at(1, 0), OPAQUE_BLACK);
}

TEST(C16SpriteFile, DecodesLinesAndFrames) {
    const auto file = c16File(3, {
                                     {3, 2, {{0x0005, 0xF800, 0x07E0, 0x0002}, {0x0006}}},
                                     {1, 1, {{0x0003, 0x001F}}},
                                 });
    C16SpriteFile sprite(readerOf(file), CLEAR);
    const auto frames = sprite.getAsyncFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->width(), 3);
    EXPECT_EQ(frames[0]->height(), 2);
    const image::RgbaImage expected(3, 2,
                                    {{248, 0, 0, 255},
                                     {0, 252, 0, 255},
                                     TRANSPARENT_BLACK,
                                     TRANSPARENT_BLACK,
                                     TRANSPARENT_BLACK,
                                     TRANSPARENT_BLACK});
    EXPECT_EQ(*frames[0]->image(), expected);
    EXPECT_EQ(*frames[1]->image(), image::RgbaImage(1, 1, {{0, 0, 248, 255}}));
    ovicraft::testing::writeFuzzSeed("fuzz_c16", "two-frames.c16", file);
}

TEST(C16SpriteFile, IgnoresBitFifteenOfARunWord) {
    // 0x8003 is a colour run of length 1, not of 16,385.
    EXPECT_EQ(decodeOnly(c16File(3, {{1, 1, {{0x8003, 0xFFFF}}}})).at(0, 0), (Rgba{248, 252, 248, 255}));
}

TEST(C16SpriteFile, SkipsRunsOfLengthZero) {
    EXPECT_EQ(decodeOnly(c16File(3, {{1, 1, {{0x0000, 0x0001, 0x0003, 0xFFFF}}}})).at(0, 0),
              (Rgba{248, 252, 248, 255}));
}

TEST(C16SpriteFile, ZeroFramesGiveAnEmptyList) {
    C16SpriteFile sprite(readerOf(c16File(3, {})), CLEAR);
    EXPECT_TRUE(sprite.getAsyncFrames().empty());
}

TEST(C16SpriteFile, RefusesBrokenFrames) {
    // Frame 1's second line holds runs of 2 + 2 pixels in a width of 3.
    const auto wideRun = c16File(3, {{1, 1, {{0x0002}}}, {3, 2, {{0x0006}, {0x0004, 0x0004}}}});
    EXPECT_EQ(failure(wideRun), "SpriteParserException: RunLength (2) + X(2) is greater than width(3) sprite '1'");

    auto offsetPastEnd = c16File(3, {{1, 1, {{0x0002}}}});
    offsetPastEnd[6] = 0xFF;  // first frame's offset becomes 255 in a file of 20 bytes
    EXPECT_EQ(failure(offsetPastEnd), "SpriteParserException: Offset for data out of range. Max: 20; Offset: 255");

    // The second frame starts before the first, so the first would end before it begins.
    auto reversed = c16File(3, {{1, 1, {{0x0002}}}, {1, 1, {{0x0002}}}});
    std::swap(reversed[6], reversed[14]);
    EXPECT_EQ(failure(reversed), "IOException: ByteBuffer copy of range is invalid. EndOffset 22 < start 28");

    // The frame claims three lines but its bytes hold one.
    auto shortData = c16File(3, {{1, 1, {{0x0002}}}});
    shortData[12] = 3;
    shortData.insert(shortData.begin() + 14, 8, 0);  // room for the two extra line offsets
    shortData[6] = 22;
    EXPECT_EQ(failure(shortData).rfind("NotEnoughBytesException: Not enough bytes", 0), 0u);

    auto zeroHeight = c16File(3, {{1, 1, {{0x0002}}}, {1, 1, {{0x0002}}}});
    zeroHeight[20] = 0;
    EXPECT_EQ(failure(zeroHeight), "SpriteParserException: C16 frame table is invalid. Frame '1' has a height of 0");

    EXPECT_EQ(failure(bytes::Bytes{3, 0, 0, 0, 1}).rfind("NotEnoughBytesException: Not enough bytes", 0), 0u);
}

TEST(C16SpriteFile, RefusesFromTheTableAFrameSpanningMoreThanItsSizeCanTake) {
    // A 2 by 1 frame takes at most 20 bytes: per pixel a run word and a colour word after two
    // empty runs, the line's end word and the frame's end word. Bytes past that hold nothing a
    // line reads; the frame is refused before it is decoded, whatever they are (here zeros
    // after a sound line).
    const std::vector<testing::C16Frame> frames{{2, 1, {{0x0005, 0xF800, 0x07E0}}}, {1, 1, {{0x0002}}}};
    const auto sound = c16File(3, frames);
    EXPECT_EQ(failure(sound), "(no failure)");
    const std::size_t firstFrame = 6 + 8 + 8;
    for (const std::size_t extra : {std::size_t{10}, std::size_t{11}, std::size_t{4000}}) {
        auto padded = sound;
        padded.insert(padded.begin() + static_cast<std::ptrdiff_t>(firstFrame + 10), extra, 0);
        padded[14] = static_cast<std::uint8_t>((firstFrame + 10 + extra) & 0xFF);  // the second frame's offset
        padded[15] = static_cast<std::uint8_t>((firstFrame + 10 + extra) >> 8);
        const auto span = std::to_string(10 + extra);
        EXPECT_EQ(failure(padded), 10 + extra <= 20 ? "(no failure)"
                                              : "SpriteParserException: C16 frame 0 of 2 by 1 pixels spans " + span +
                                                    " bytes of the file; such a frame takes at most 20")
            << extra;
    }
}

TEST(C16SpriteFile, StopsAtALineOfNothingButEmptyRuns) {
    // A 1000 by 2 frame whose second line is zeros to the end of the file: each zero word is a
    // run of length 0, and the line is refused after twice as many of them as it has pixels
    // rather than walked to the end of the bytes.
    auto file = c16File(3, {{1000, 2, {{0x07D0}, {0x07D0}}}});
    const std::size_t secondLine = 6 + 8 + 4 + 4;
    file.resize(secondLine);
    file.resize(secondLine + 6000, 0);
    EXPECT_EQ(failure(file),
              "SpriteParserException: Line 1 of sprite '0' holds more runs of length 0 than its 1000 pixels allow");
}

// The decoded frame must come from the frame's own bytes only: a last frame that needs the
// file's final byte is cut short.
TEST(C16SpriteFile, LastFrameEndsBeforeTheFilesLastByte) {
    auto file = c16File(3, {{1, 1, {{0x0002}}}});
    file.resize(file.size() - 2);  // drop the frame's end word: the line end is now the last word
    EXPECT_EQ(failure(file).rfind("NotEnoughBytesException: Not enough bytes", 0), 0u);
}

TEST(C16SpriteFile, DecodesEachFrameOnceAndClosesEverything) {
    C16SpriteFile sprite(readerOf(c16File(3, {{1, 1, {{0x0003, 0xFFFF}}}})), CLEAR);
    const auto frames = sprite.getAsyncFrames();
    EXPECT_EQ(sprite.getAsyncFrames(), frames);
    std::shared_ptr<const image::RgbaImage> first;
    std::shared_ptr<const image::RgbaImage> second;
    std::thread a([&] { first = frames[0]->image(); });
    std::thread b([&] { second = frames[0]->image(); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(frames[0]->image(), first);

    sprite.close();
    try {
        frames[0]->image();
        ADD_FAILURE() << "a closed frame gave an image";
    } catch (const IOException& e) {
        EXPECT_STREQ(e.what(), "Cannot get frame image. Sprite stream already closed");
    }
    try {
        sprite.getAsyncFrames();
        ADD_FAILURE() << "a closed sprite gave frames";
    } catch (const IOException& e) {
        EXPECT_STREQ(e.what(), "Image stream already closed");
    }
    EXPECT_EQ(*first, image::RgbaImage(1, 1, {{248, 252, 248, 255}}));
}

}  // namespace
}  // namespace ovicraft::sprites
