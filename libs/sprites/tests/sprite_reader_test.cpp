#include "sprites/sprite_reader.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/io_exception.hpp"
#include "sprites/frame_size_limit.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "support/failure_of.hpp"

namespace ovicraft::sprites {
namespace {

using bytes::Bytes;
using image::RgbaImage;
using testing::readerOf;

// A one-frame table that claims a frame of width by height, with no pixels behind it. The C16
// table holds the line offsets its height calls for, so the table itself is whole.
Bytes claimingTable(SpriteType type, std::uint16_t width, std::uint16_t height) {
    bytes::ByteStreamWriterEx out;
    if (type == SpriteType::SPR) {
        out.writeUInt16(1);
        out.writeUInt32(10);
    } else {
        out.writeUInt32(type == SpriteType::C16 ? 3 : 1);
        out.writeUInt16(1);
        out.writeUInt32(14);
    }
    out.writeUInt16(width);
    out.writeUInt16(height);
    if (type == SpriteType::C16) out.write(Bytes(4 * (std::size_t{height} - 1), 0));
    return out.bytes();
}

std::string tableFailure(SpriteType type, std::uint16_t width, std::uint16_t height) {
    return ovicraft::testing::failureOf(
        [&] { readSpriteFrames(type, readerOf(claimingTable(type, width, height)), SpriteBlack::Transparent); });
}

// A few bytes claiming a frame of gigabytes must be refused when the table is read, before
// any decoding sets memory aside for the pixels.
TEST(SpriteReader, RefusesFramesLargerThanTheCapWhenTheTableIsRead) {
    static_assert(MAX_FRAME_PIXELS == std::int64_t{8192} * 8192);
    struct Case {
        SpriteType type;
        std::uint16_t width;
        std::uint16_t height;
        std::string failure;
    };
    const Case cases[] = {
        {SpriteType::C16, 16384, 16384,
         "SpriteParserException: C16 frame 0 of 16384 by 16384 pixels is too large to load"},
        {SpriteType::C16, 65535, 65535,
         "SpriteParserException: C16 frame 0 of 65535 by 65535 pixels is too large to load"},
        {SpriteType::C16, 8193, 8192, "SpriteParserException: C16 frame 0 of 8193 by 8192 pixels is too large to load"},
        {SpriteType::C16, 8192, 8192, "(no failure)"},
        {SpriteType::S16, 65535, 65535,
         "SpriteParserException: S16 frame 0 of 65535 by 65535 pixels is too large to load"},
        {SpriteType::S16, 8192, 8193, "SpriteParserException: S16 frame 0 of 8192 by 8193 pixels is too large to load"},
        {SpriteType::S16, 8192, 8192, "(no failure)"},
        {SpriteType::SPR, 65535, 65535,
         "SpriteParserException: SPR frame 0 of 65535 by 65535 pixels is too large to load"},
        {SpriteType::SPR, 16384, 4097,
         "SpriteParserException: SPR frame 0 of 16384 by 4097 pixels is too large to load"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tableFailure(c.type, c.width, c.height), c.failure) << c.width << "x" << c.height;
    }
}

// At the cap the table is read, and the missing pixels fail the decoding with the byte
// reader's error before anything the frame's size calls for is set aside.
TEST(SpriteReader, AFrameAtTheCapWithoutItsPixelsFailsToDecode) {
    for (const auto type : {SpriteType::C16, SpriteType::S16}) {
        const auto frames =
            readSpriteFrames(type, readerOf(claimingTable(type, 8192, 8192)), SpriteBlack::Transparent);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_THROW(frames[0]->image(), NotEnoughBytesException);
    }
}

TEST(SpriteReader, ChoosesTheReaderByType) {
    const RgbaImage pixel(1, 1, {{248, 0, 0, 255}});
    const struct {
        std::string extension;
        Bytes file;
    } cases[] = {
        {"c16", testing::compiledC16({pixel})},
        {"S16", testing::s16FileOf({pixel})},
        {"Spr", testing::sprFile({{1, 1, {249}}})},  // palette entry 249 is (252, 13, 27)
    };
    for (const auto& c : cases) {
        const auto type = readableSpriteType(c.extension);
        ASSERT_TRUE(type) << c.extension;
        const auto frames = readSpriteFrames(*type, readerOf(c.file), SpriteBlack::Transparent);
        ASSERT_EQ(frames.size(), 1u) << c.extension;
        EXPECT_EQ(frames[0]->image()->at(0, 0).a, 255) << c.extension;
        EXPECT_GE(frames[0]->image()->at(0, 0).r, 248) << c.extension;
    }
    // A C16 read as an S16 is not mistaken for one: its flags 3 are no S16 encoding.
    EXPECT_THROW(readSpriteFrames(SpriteType::S16, readerOf(cases[0].file), SpriteBlack::Transparent),
                 SpriteParserException);
    for (const char* other : {"blk", "photo album", "photos", "png", "", "c16 "}) {
        EXPECT_EQ(readableSpriteType(other), std::nullopt) << other;
    }
    EXPECT_THROW(readSpriteFrames(SpriteType::BLK, readerOf(cases[0].file), SpriteBlack::Transparent),
                 InvalidSpriteTypeException);
}

// A photo album is read as an S16, every frame of it; one that is not an S16 says so.
TEST(SpriteReader, ReadsAPhotoAlbumAsAnS16) {
    const auto album = testing::s16File(0, {{2, 1, {0x7C00, 0x0000}}, {1, 3, {0x001F, 0x03E0, 0x7FFF}}});
    const auto type = readableSpriteType("Photo");
    ASSERT_EQ(type, SpriteType::PHOTO_ALBUM);
    const auto frames = readSpriteFrames(*type, readerOf(album), SpriteBlack::Transparent);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(*frames[0]->image(), RgbaImage(2, 1, {{248, 0, 0, 255}, image::TRANSPARENT_BLACK}));
    EXPECT_EQ(*frames[1]->image(), RgbaImage(1, 3, {{0, 0, 248, 255}, {0, 248, 0, 255}, {248, 248, 248, 255}}));
    try {
        readSpriteFrames(*type, readerOf(testing::compiledC16({RgbaImage(1, 1)})), SpriteBlack::Transparent);
        ADD_FAILURE();
    } catch (const SpriteParserException& e) {
        EXPECT_STREQ(e.what(), "a photo album is read as an S16 sprite, and this one is not: S16 file encoding not "
                               "recognized. ('3')");
    }
}

// Whatever a decoder runs out of, the caller sees the library's own failure, never the
// standard library's text; the next call tries again.
TEST(SpriteFrameAsync, RunningOutOfMemoryIsTheLibrarysOwnFailure) {
    int calls = 0;
    SpriteFrameAsync frame(3000, 2000, [&calls]() -> RgbaImage {
        if (++calls == 1) throw std::bad_alloc();
        if (calls == 2) throw std::length_error("vector::reserve");
        return RgbaImage(1, 1);
    });
    for (int k = 0; k < 2; ++k) {
        try {
            frame.image();
            ADD_FAILURE() << "call " << calls;
        } catch (const SpriteParserException& e) {
            EXPECT_STREQ(e.what(), "Not enough memory to decode a sprite frame of 3000 by 2000 pixels");
        }
    }
    EXPECT_EQ(*frame.image(), RgbaImage(1, 1));
}

}  // namespace
}  // namespace ovicraft::sprites
