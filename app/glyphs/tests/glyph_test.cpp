/*
 * Checks glyphs made from sprite frames and from loaded pictures, from the source file to the
 * finished sprite bytes. Sources come from an in-memory file system that counts reads, so the
 * tests can tell a cached result from a repeated one. Finished bytes are decoded again and
 * compared by pixel, and captured log entries show which failures and warnings reach the user. The
 * glyphs work lazily, so a test has to ask for an image, bytes or frame list before it can expect
 * a read or a message.
 */
#include "glyphs/glyph.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "bytes/byte_stream_reader.hpp"
#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/io_exception.hpp"
#include "glyphs/glyph_image.hpp"
#include "glyphs/load_bitmap_glyph.hpp"
#include "image/image_codec.hpp"
#include "sprites/c16_compiler.hpp"
#include "sprites/c16_sprite_file.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "support/log_capture.hpp"

namespace ovicraft::glyphs {
namespace {

using bytes::Bytes;
using image::Rgba;
using image::RgbaImage;

// The channels use 248, not 255, because a 565 sprite keeps five bits of red and blue: 31 * 8 =
// 248 comes back unchanged, so decoded pixels can be compared exactly.
constexpr Rgba RED{248, 0, 0, 255};
constexpr Rgba BLUE{0, 0, 248, 255};

// Frame k is a 40 by 30 frame with a 20 by 10 red box; nine frames in all.
Bytes nineFrameSprite() {
    std::vector<RgbaImage> frames;
    for (int k = 0; k < 9; ++k) {
        RgbaImage frame(40, 30);
        for (std::int32_t y = 0; y < 10; ++y) {
            // The box covers columns 10 to 29 and rows 5 to 14, leaving a transparent margin on
            // every side for the trimming to remove.
            for (std::int32_t x = 0; x < 20; ++x) frame.at(10 + x, 5 + y) = RED;
        }
        frames.push_back(frame);
    }
    return sprites::testing::compiledC16(frames);
}

// A file system in memory that counts its reads.
struct Files {
    std::map<std::string, Bytes> contents;
    int reads = 0;

    // The returned function holds a pointer to this object, so the Files must outlive each glyph
    // or frame list that may still read, and the count goes to this object, not to a copy.
    ReadFile reader() {
        return [this](const std::string& path) -> std::optional<Bytes> {
            // Counted before the lookup, so a read of a missing path counts too.
            ++reads;
            const auto found = contents.find(path);
            if (found == contents.end()) throw FileNotFoundException(path);
            return found->second;
        };
    }
};

RgbaImage decodeGlyphBytes(const Bytes& bytes) {
    // Black is read as transparent, so the pixels a glyph leaves clear come back clear and compare
    // equal to the image.
    sprites::C16SpriteFile sprite(bytes::ByteStreamReader::create(bytes), sprites::SpriteBlack::Transparent);
    const auto frames = sprite.getAsyncFrames();
    // This function returns a value, so the fatal ASSERT form cannot be used here; with no frames,
    // at(0) below throws instead.
    EXPECT_EQ(frames.size(), 1u);
    return *frames.at(0)->image();
}

TEST(SpriteGlyph, MakesTheGlyphOfAFrame) {
    Files files{{{"/p/a04a.c16", nineFrameSprite()}}};
    // Frames count from zero, so 8 is the last of the nine.
    const SpriteGlyph glyph(":x_male_glyph", "/p/a04a.c16", 8, files.reader());
    const auto image = glyph.getBitmap32();
    ASSERT_TRUE(image);
    ASSERT_EQ((*image)->width, 60);
    // The 40 pixel width sets the scale, 52 / 40 = 1.3, so the 20 by 10 box becomes 26 by 13.
    // Centred in 60 by 60 it starts at column (60 - 26) / 2 = 17 and row 23, from 23.5 cut down;
    // column 16 is still clear.
    EXPECT_EQ((*image)->at(17, 23), RED);
    EXPECT_EQ((*image)->at(16, 23), image::TRANSPARENT_BLACK);
    // Compares the shared pointers, not the pixels: an equal image worked out a second time would
    // fail here.
    EXPECT_EQ(glyph.getBitmap32(), image);  // worked out once

    const auto data = glyph.getGlyphData();
    ASSERT_TRUE(data);
    EXPECT_EQ(decodeGlyphBytes(*data), **image);
    EXPECT_EQ(Bytes(data->begin(), data->begin() + 6), (Bytes{3, 0, 0, 0, 1, 0}));
}

TEST(SpriteGlyph, AFrameOutsideTheSpriteGivesNothing) {
    Files files{{{"/p/a04a.c16", nineFrameSprite()}}};
    // One past the last frame, so the range check must refuse an index equal to the frame count.
    const SpriteGlyph glyph("", "/p/a04a.c16", 9, files.reader());
    EXPECT_EQ(glyph.getBitmap32(), std::nullopt);
    EXPECT_EQ(glyph.getGlyphData(), std::nullopt);
    EXPECT_EQ(glyph.withFrame(-1).getBitmap32(), std::nullopt);
    // The same frame list does give frame 0, so the empty results above come from the index and
    // not from a failed read.
    EXPECT_TRUE(glyph.withFrame(0).getBitmap32());
}

TEST(SpriteGlyph, CopiesShareOneReadOfTheSprite) {
    Files files{{{"/p/a04a.c16", nineFrameSprite()}}};
    const SpriteGlyph glyph("", "/p/a04a.c16", 9, files.reader());
    // Frame 9 does not exist, but asking for it already reads the file and fills the shared list.
    // The empty result stays with this glyph, as withName and withFrame start with results of
    // their own.
    EXPECT_FALSE(glyph.getBitmap32());
    const auto renamed = glyph.withName(":egg_male_glyph").withFrame(3);
    EXPECT_TRUE(renamed.getBitmap32());
    EXPECT_TRUE(glyph.withFrame(4).getGlyphData());
    EXPECT_EQ(files.reads, 1);
    EXPECT_EQ(renamed.frames(), glyph.frames());
    EXPECT_EQ(renamed.filename(), ":egg_male_glyph");
    EXPECT_EQ(renamed.frame(), 3);
}

TEST(SpriteGlyph, EqualityIgnoresManualAndCaches) {
    // Holds no files: comparing glyphs looks at their fields and must not need a read.
    Files files;
    const SpriteGlyph glyph("egg", "/p/a.c16", 9, files.reader(), GlyphOrigin::Automatic);
    EXPECT_EQ(glyph, SpriteGlyph("egg", "/p/a.c16", 9, files.reader(), GlyphOrigin::Manual));
    EXPECT_NE(glyph, glyph.withFrame(8));
    EXPECT_NE(glyph, glyph.withName("egg2"));
    EXPECT_NE(glyph, SpriteGlyph("egg", "/p/b.c16", 9, files.reader()));
    EXPECT_EQ(Glyph(glyph), Glyph(glyph.withName("egg")));
}

TEST(SpriteGlyph, ReadsEachSpriteTypeByItsExtension) {
    // One 2 by 1 frame in each format: the S16 and SPR ones hold a white pixel on the right.
    const auto s16 = sprites::testing::s16File(1, {{2, 1, {0x0000, 0xFFFF}}});
    const auto spr = sprites::testing::sprFile({{2, 1, {0, 255}}});
    const auto c16 = sprites::testing::compiledC16({RgbaImage(2, 1, {image::TRANSPARENT_BLACK, {255, 255, 255, 255}})});
    // The .blk and .png entries hold the same valid C16 bytes as the path without an extension, so
    // only the extension can make them fail. The broken file is the opposite case: a known
    // extension with bytes that do not parse.
    Files files{{{"/p/a.s16", s16},
                 {"/p/a.SPR", spr},
                 {"/p/noext", c16},
                 {"/p/a.blk", c16},
                 {"/p/a.png", c16},
                 {"/p/broken.c16", Bytes{1, 2, 3}}}};
    const auto frameCount = [&](const std::string& path) -> std::optional<std::size_t> {
        // Each call makes a new frame list, so no answer is carried over from an earlier path.
        const auto frames = SpriteGlyph::getFrames(path, files.reader())->getData();
        if (!frames) return std::nullopt;
        return frames->size();
    };
    EXPECT_EQ(frameCount("/p/a.s16"), 1u);
    EXPECT_EQ(frameCount("/p/a.SPR"), 1u);
    EXPECT_EQ(frameCount("/p/noext"), 1u);
    EXPECT_EQ(frameCount("/p/a.blk"), std::nullopt);
    EXPECT_EQ(frameCount("/p/a.png"), std::nullopt);
    EXPECT_EQ(frameCount("/p/broken.c16"), std::nullopt);

    const auto spriteImage = SpriteGlyph::getFrames("/p/a.SPR", files.reader())->getData()->at(0)->image();
    EXPECT_EQ(*spriteImage, RgbaImage(2, 1, {image::TRANSPARENT_BLACK, {255, 255, 255, 255}}));
    const auto s16Image = SpriteGlyph::getFrames("/p/a.s16", files.reader())->getData()->at(0)->image();
    // Full 565 white widens to 31 * 8 = 248 for red and blue and 63 * 4 = 252 for green, while the
    // SPR palette entry above gives 255 in each channel.
    EXPECT_EQ(*s16Image, RgbaImage(2, 1, {image::TRANSPARENT_BLACK, {248, 252, 248, 255}}));
}

TEST(SpriteGlyph, WithoutAFileSystemOrFileThereAreNoFrames) {
    ovicraft::testing::LogCapture sink;
    EXPECT_EQ(SpriteGlyph::getFrames("/p/a.c16", nullptr)->getData(), std::nullopt);
    EXPECT_EQ(SpriteGlyph::getFrames("/p/a.c16", [](const std::string&) { return std::optional<Bytes>(); })->getData(),
              std::nullopt);
    // A null frame list is replaced in the constructor by one without a reader, so the glyph
    // answers with nothing instead of following a null pointer.
    EXPECT_EQ(SpriteGlyph("", "/p/a.c16", 9, std::shared_ptr<SpriteGlyph::FramesCache>()).getBitmap32(), std::nullopt);
    Files files;
    EXPECT_EQ(SpriteGlyph::getFrames("/p/missing.c16", files.reader())->getData(), std::nullopt);
    // The missing file did throw inside the reader, but read failures are logged only under DEBUG,
    // which is off until the next step.
    EXPECT_TRUE(sink.entries().empty());

    log::Log::setMode(log::LOG_DEBUG, true);
    EXPECT_EQ(SpriteGlyph::getFrames("/p/missing.c16", files.reader())->getData(), std::nullopt);
    // The first attempt on the missing file left no entry, so the only one comes from the repeat
    // with DEBUG on.
    ASSERT_EQ(sink.entries().size(), 1u);
    EXPECT_EQ(sink.entries()[0].kind, "error");
    EXPECT_EQ(sink.entries()[0].message,
              "Failed to read sprite glyph as bitmap; FileNotFoundException:: Failed to locate file: /p/missing.c16\n");
}

TEST(SpriteGlyph, ADecodingFailurePropagates) {
    // Frame 0's only line runs past its width.
    Files files{{{"/p/bad.c16", sprites::testing::c16File(3, {{1, 1, {{0x0004}}}})}}};
    const SpriteGlyph glyph("", "/p/bad.c16", 0, files.reader());
    // The frame list itself parses, and the bad line shows only when the frame is decoded. Nothing
    // is stored when that throws, so the second call decodes again and throws too, instead of
    // reporting a missing image.
    EXPECT_THROW(glyph.getBitmap32(), sprites::SpriteParserException);
    EXPECT_THROW(glyph.getGlyphData(), sprites::SpriteParserException);
}

TEST(BitmapGlyph, StretchesAPictureTo60By60) {
    RgbaImage picture(200, 100);
    for (std::int32_t y = 0; y < 100; ++y) {
        for (std::int32_t x = 0; x < 200; ++x) picture.at(x, y) = x < 100 ? RED : BLUE;
    }
    const Files files{{{"/pics/egg.png", image::encodePng(picture)}}};
    // reader() changes the read count and so cannot be called on the const files; this copy must
    // live as long as the reader is used.
    Files reading = files;
    const auto glyph = loadBitmapGlyph("/pics/egg.png", "egg", reading.reader());
    ASSERT_TRUE(glyph);
    EXPECT_TRUE(glyph->manual());
    EXPECT_EQ(glyph->filename(), "egg");
    // Unlike a sprite glyph, whose image is already 60 by 60, a bitmap glyph shows its source at
    // full size, and only the bytes are scaled.
    EXPECT_EQ(**glyph->getBitmap32(), picture);  // the preview shows the picture as loaded

    const auto data = glyph->getGlyphData();
    ASSERT_TRUE(data);
    const auto decoded = decodeGlyphBytes(*data);
    ASSERT_EQ(decoded.width, 60);
    ASSERT_EQ(decoded.height, 60);
    for (std::int32_t y = 0; y < 60; ++y) {
        // One glyph column covers 200 / 60 = 3.33 source columns: column 29 samples source column
        // 96, still red, and column 30 samples column 100, the first blue one. The proportions are
        // not kept, as 200 by 100 fills the whole square.
        EXPECT_EQ(decoded.at(29, y), RED);
        EXPECT_EQ(decoded.at(30, y), BLUE);
    }
}

TEST(BitmapGlyph, EqualityIsByPictureObject) {
    const auto picture = std::make_shared<const RgbaImage>(2, 2);
    // Equal pixels in a second object: equality follows the pointer, so this picture makes a
    // different glyph.
    const auto samePixels = std::make_shared<const RgbaImage>(2, 2);
    const BitmapGlyph glyph("egg", picture, GlyphOrigin::Manual);
    EXPECT_EQ(glyph, BitmapGlyph("egg", picture, GlyphOrigin::Manual));
    EXPECT_NE(glyph, BitmapGlyph("egg", samePixels, GlyphOrigin::Manual));
    // The origin takes part in this comparison, though it is ignored between sprite glyphs.
    EXPECT_NE(glyph, BitmapGlyph("egg", picture, GlyphOrigin::Automatic));
    EXPECT_EQ(glyph.withName("egg"), glyph);
    EXPECT_NE(Glyph(glyph), Glyph(SpriteGlyph("egg", "/p/a.c16", 9, ReadFile())));
    EXPECT_EQ(filename(withName(Glyph(glyph), "other")), "other");
    EXPECT_TRUE(manual(Glyph(glyph)));
}

TEST(BitmapGlyph, UndecodablePicturesAreLoggedAndGiveNothing) {
    ovicraft::testing::LogCapture sink({log::LOG_CONSOLE});
    // These are the first four bytes of the PNG signature, with nothing after them to decode.
    Files files{{{"/pics/short.png", Bytes{0x89, 0x50, 0x4E, 0x47}}}};
    EXPECT_EQ(loadBitmapGlyph("/pics/short.png", "egg", files.reader()), std::nullopt);
    EXPECT_EQ(loadBitmapGlyph("/pics/gone.bmp", "egg", files.reader()), std::nullopt);
    // Without a reader the result is empty and nothing is logged: the six messages expected below
    // come from the other three calls, two each.
    EXPECT_EQ(loadBitmapGlyph("/pics/short.png", "egg", nullptr), std::nullopt);
    const ReadFile failing = [](const std::string&) -> std::optional<Bytes> {
        // The useful reason sits in the nested exception. The long message must show both levels,
        // while the short one must give "Permission denied" and not the general outer text.
        throw IOException("Failed to read file", std::make_exception_ptr(IOReadException("Permission denied")));
    };
    EXPECT_EQ(loadBitmapGlyph("/pics/locked.png", "egg", failing), std::nullopt);
    // Each failure: the whole story for the log, then one line the author can act on.
    std::vector<std::string> messages;
    for (const auto& entry : sink.entries()) {
        EXPECT_EQ(entry.kind, "error");
        messages.push_back(entry.message);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "%@CONSOLE%Failed to load image at /pics/short.png; ImageException:Unexpected header bytes: "
                            "89504E47\n",
                            "Cannot use short.png as a glyph: it is not a PNG, BMP, JPEG or GIF picture",
                            "%@CONSOLE%Failed to load image at /pics/gone.bmp; FileNotFoundException:Failed to locate "
                            "file: /pics/gone.bmp\n",
                            "Cannot use gone.bmp as a glyph: Failed to locate file: /pics/gone.bmp",
                            "%@CONSOLE%Failed to load image at /pics/locked.png; IOException:Failed to read file\n"
                            "Caused by: IOReadException: Permission denied",
                            "Cannot use locked.png as a glyph: Permission denied",
                        }));
}

// Pictures too small to leave a solid pixel at 60 by 60 still give a glyph, but an invisible
// one: the user is warned, once per glyph.
TEST(BitmapGlyph, AFullyTransparentGlyphIsKeptWithAWarning) {
    const std::string warning =
        "The glyph 'egg' is fully transparent: nothing of its source is solid enough to show at 60 by 60";
    struct Case {
        RgbaImage picture;
        bool invisible;
    };
    RgbaImage tall(1, 1000);
    for (auto& p : tall.pixels) p = RED;
    RgbaImage faint(60, 60);
    for (auto& p : faint.pixels) p = {200, 200, 200, 99};  // below the writer's alpha cutoff
    // The solid red square is the control case: it must give no warning, so a warning sent for
    // every glyph would fail.
    const Case cases[] = {
        {RgbaImage(1, 1, {RED}), true},
        {tall, true},
        {faint, true},
        {RgbaImage(60, 60, std::vector<Rgba>(3600, RED)), false},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so warnings from an earlier picture are not counted again.
        ovicraft::testing::LogCapture sink;
        const BitmapGlyph glyph("egg", std::make_shared<const RgbaImage>(c.picture), GlyphOrigin::Manual);
        const auto data = glyph.getGlyphData();
        ASSERT_TRUE(data) << c.picture.width << "x" << c.picture.height;
        // The second request comes before the warnings are counted, which shows that kept bytes do
        // not warn again.
        EXPECT_EQ(glyph.getGlyphData(), data);
        const auto warnings = sink.messages("warning");
        if (c.invisible) {
            // Fatal on a wrong count, because the next line reads the first element.
            ASSERT_EQ(warnings.size(), 1u) << c.picture.width << "x" << c.picture.height;
            EXPECT_EQ(warnings[0], warning);
            const auto decoded = decodeGlyphBytes(*data);
            EXPECT_TRUE(std::ranges::all_of(decoded.pixels, [](const Rgba& p) { return p.a == 0; }));
        } else {
            // front() is evaluated only when the expectation fails, and then the list has at least
            // one element.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        }
    }
}

TEST(SpriteGlyph, AFullyTransparentFrameGivesAGlyphWithAWarning) {
    ovicraft::testing::LogCapture sink;
    Files files{{{"/p/clear.c16", sprites::testing::compiledC16({RgbaImage(40, 30)})}}};
    const SpriteGlyph glyph("clear_glyph", "/p/clear.c16", 0, files.reader());
    // A transparent frame is still an image, so bytes are made; they are absent only when there is
    // no image at all.
    ASSERT_TRUE(glyph.getGlyphData());
    EXPECT_TRUE(glyph.getGlyphData());
    // Counts this exact text, so other warnings would not disturb the result; two requests must
    // still give one.
    const auto warnings = std::ranges::count(sink.messages("warning"),
                                             "The glyph 'clear_glyph' is fully transparent: nothing of its source is "
                                             "solid enough to show at 60 by 60");
    EXPECT_EQ(warnings, 1);
}

TEST(BitmapGlyph, AGlyphThatCannotBeMadeStaysAbsent) {
    const BitmapGlyph glyph("egg", nullptr);
    // A null picture must come out as an empty optional, not as one holding a null pointer, so
    // that callers who test the optional may follow the pointer.
    EXPECT_EQ(glyph.getBitmap32(), std::nullopt);
    EXPECT_EQ(glyph.getGlyphData(), std::nullopt);
}

}  // namespace
}  // namespace ovicraft::glyphs
