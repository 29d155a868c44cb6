/*
 * Checks `ovicraft glyph`, which turns a sprite frame or a picture into a 60 by 60 C16 sprite and,
 * on request, a PNG preview. The expected glyph is worked out in the test process with the
 * library's own glyph classes, then compared with the files the executable wrote. These tests
 * therefore show that the command reaches the same result as the library, not that the scaling
 * itself is right. Unusable input must exit with 1 and leave earlier output alone, and bad usage
 * must exit with 2 and print the usage line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bytes/byte_stream_reader.hpp"
#include "glyphs/bitmap_glyph.hpp"
#include "glyphs/glyph_image.hpp"
#include "glyphs/sprite_glyph.hpp"
#include "image/bytes_to_image.hpp"
#include "image/image_codec.hpp"
#include "sprite_fixtures.hpp"
#include "sprites/c16_sprite_file.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli::testing {
namespace {

using ovicraft::testing::readFileBytes;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;

// Has no line break at the end, because it is searched for inside error output that starts with a
// different message in each case.
const std::string GLYPH_USAGE = "usage: ovicraft glyph SOURCE [--frame N] -o OUT.c16 [--png PREVIEW.png]";

// One glyph in two forms: the encoded C16, compared with the output file byte for byte, and its
// pixels, compared with the preview and with the decoded output.
struct Glyph {
    Bytes sprite;
    RgbaImage image;
};

// The glyph the app makes of a sprite frame, worked out in this process.
Glyph spriteGlyph(const std::string& path, const Bytes& file, std::int32_t frame) {
    // The loader ignores the path it is asked for and hands back `file`, so nothing has to exist
    // on disk under that name.
    const glyphs::SpriteGlyph glyph("", path, frame, [&](const std::string&) { return std::optional<Bytes>(file); });
    // The image is copied out of the glyph, so the result stays valid after the local glyph is
    // gone.
    return {glyph.getGlyphData().value(), *glyph.getBitmap32().value()};
}

// The glyph the app makes of a picture: the C16 of the picture brought to 60 by 60.
Glyph pictureGlyph(const Bytes& file) {
    const auto picture = std::make_shared<const RgbaImage>(image::bytesToImage(file));
    return {glyphs::BitmapGlyph("", picture).getGlyphData().value(), glyphs::resizeToGlyph(*picture)};
}

RgbaImage onlyC16Frame(const Bytes& bytes) {
    // Black is read as transparent, so that the decoded frame can equal an image with clear
    // pixels.
    const auto frames =
        sprites::C16SpriteFile(bytes::ByteStreamReader::create(bytes), sprites::SpriteBlack::Transparent)
            .getAsyncFrames();
    // The fatal ASSERT macros work only in functions that return void. This check therefore
    // records the failure and goes on, and the next line returns an empty image instead of reading
    // frames[0] of an empty list.
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? RgbaImage() : *frames[0]->image();
}

// Counts pixels whose alpha is not zero. It guards against an expected glyph that is blank, which
// a blank output would match without proving anything.
std::size_t visiblePixels(const RgbaImage& image) {
    return static_cast<std::size_t>(std::ranges::count_if(image.pixels, [](const Rgba& p) { return p.a != 0; }));
}

// Red on the left half, blue on the right: stretched, not cropped, into the glyph.
RgbaImage twoColourPicture(std::int32_t width, std::int32_t height) {
    // The division rounds down, so a width of 31 gives 15 red columns and 16 blue ones. The loop
    // starts at the same column, which leaves no gap and no transparent pixel.
    auto picture = boxImage(width, height, 0, 0, width / 2, height, RED);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = width / 2; x < width; ++x) picture.at(x, y) = BLUE;
    }
    return picture;
}

TEST(GlyphCommand, WritesTheAppsGlyphOfEachKindOfSourceAndItsPreview) {
    TempDir dir;
    const auto c16 = numberedC16(10);
    const auto s16 = s16FileOf({boxImage(30, 40, 3, 5, 20, 20, GREEN), boxImage(16, 16, 2, 2, 12, 12, BLUE)});
    const auto spr = sprFile({{4, 2, {0, 37, 37, 0, 0, 129, 129, 0}}});  // colours that 565 holds exactly
    const auto png = image::encodePng(twoColourPicture(200, 100));
    const auto bmp = makeBmp24(twoColourPicture(31, 47));
    // The upper-case extensions check that the file type is found whatever the case. The pictures
    // have no frame arguments, because --frame is refused for them.
    const struct {
        std::string name;
        Bytes file;
        std::vector<std::string> frameArgs;
        Glyph expected;
    } cases[] = {
        {"head.c16", c16, {}, spriteGlyph("head.c16", c16, 9)},  // frame 9 unless told
        {"head.C16", c16, {"--frame", "2"}, spriteGlyph("head.c16", c16, 2)},
        {"body.s16", s16, {"--frame", "1"}, spriteGlyph("body.s16", s16, 1)},
        {"old.spr", spr, {"--frame", "0"}, spriteGlyph("old.spr", spr, 0)},
        {"egg.png", png, {}, pictureGlyph(png)},
        {"egg.BMP", bmp, {}, pictureGlyph(bmp)},
    };
    EXPECT_NE(cases[0].expected.image, cases[1].expected.image);  // so the frame choice shows
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, since comparing the output with an empty picture would tell nothing.
        ASSERT_GT(visiblePixels(c.expected.image), 0u);
        const auto source = dir.write(c.name, c.file).string();
        const auto out = dir.str() + "/" + c.name + ".glyph.c16";
        const auto preview = dir.str() + "/" + c.name + ".preview.png";
        std::vector<std::string> argv{OVICRAFT_EXECUTABLE, "glyph", source, "-o", out, "--png", preview};
        argv.insert(argv.end(), c.frameArgs.begin(), c.frameArgs.end());

        const auto result = runProcess(argv);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Fixes the order of the report too: the sprite first, then the preview.
        EXPECT_EQ(result.out, "Wrote " + out + "\nWrote " + preview + "\n");
        const auto written = readFileBytes(out);
        // The bytes are compared first; decoding them afterwards shows that they form a single 60
        // by 60 frame with the expected pixels.
        EXPECT_EQ(written, c.expected.sprite);
        const auto frame = onlyC16Frame(written);
        EXPECT_EQ(frame.width, 60);
        EXPECT_EQ(frame.height, 60);
        EXPECT_EQ(frame, c.expected.image);
        // PNG is lossless, so the preview must match exactly, with no tolerance.
        EXPECT_EQ(image::decodeImage(image::ImageFormat::PNG, readFileBytes(preview)), c.expected.image);
    }
}

TEST(GlyphCommand, WithoutPngWritesOnlyTheSprite) {
    TempDir dir;
    const auto c16 = numberedC16(10);
    const auto source = dir.write("head.c16", c16).string();
    const auto out = dir.str() + "/glyph.c16";
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "glyph", source, "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Wrote " + out + "\n");
    EXPECT_EQ(readFileBytes(out), spriteGlyph(source, c16, 9).sprite);
    // The source and the glyph are the only two entries allowed, so a preview nobody asked for or
    // a leftover working file is caught.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(GlyphCommand, ASpriteOfOneFrameOfGlyphSizeIsItsOwnGlyph) {
    TempDir dir;
    // A dark edge and a solid middle: resizing would clear the edge.
    RgbaImage finished = boxImage(60, 60, 2, 2, 56, 56, BLUE);
    for (auto& p : finished.pixels) {
        // Green 4 is the smallest step above zero in the six green bits of a 565 pixel. It comes
        // through the encoding unchanged, and it is not pure black, so it is not read back as
        // transparent.
        if (p.a == 0) p = Rgba{0, 4, 0, 255};
    }
    const auto source = dir.write("made.c16", compiledC16({finished})).string();
    const auto out = dir.str() + "/glyph.c16";
    // No --frame is given and the sprite has only frame 0, yet this succeeds, while the nine-frame
    // sprite in the next test fails for want of frame 9. The default of 9 thus does not apply to a
    // finished glyph.
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "glyph", source, "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    sprites::C16SpriteFile written(bytes::ByteStreamReader::create(readFileBytes(out)), sprites::SpriteBlack::Transparent);
    const auto frames = written.getAsyncFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(*frames[0]->image(), finished);
}

TEST(GlyphCommand, BadInputIsNamedExitsOneAndWritesNothing) {
    TempDir dir;
    auto cutFrame = numberedC16(10);
    cutFrame.resize(cutFrame.size() - 20);  // the last frame's lines run past the end
    // Flags 3, one frame at offset 14 claiming 16384 by 16384 pixels: 14 bytes in all.
    const auto hugeFrame = sprites::testing::words({3, 0, 1, 14, 0, 0x4000, 0x4000});
    const auto png = image::encodePng(twoColourPicture(200, 100));
    // The start of the file is intact, so it is still recognised as a PNG and fails only when its
    // data runs out.
    const Bytes halfPng(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    // An empty `file` means that the source is not created at all. Some messages stop early and
    // are matched only up to that point. The GIF bytes in bad.png show that a picture is decoded
    // by its content, not its extension.
    const struct {
        std::string fault;
        std::string name;
        Bytes file;
        std::vector<std::string> frameArgs;
        std::string message;  // after the source's path
    } cases[] = {
        {"missing file", "gone.c16", {}, {}, ""},
        {"not a sprite", "bad.c16", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'c', '1', '6'},
         {}, ": not a readable sprite file: "},
        {"frame data cut short", "cut.c16", cutFrame, {},
         ": not a readable sprite file: line 26 of frame 9 starts past the end of the file"},
        {"frame too large", "huge.c16", hugeFrame, {"--frame", "0"},
         ": not a readable sprite file: frame 0 of 16384 by 16384 pixels is too large to load"},
        {"no frame 9", "nine.c16", numberedC16(9), {}, ": frame 9 is out of range; the sprite has 9 frames (0 to 8)"},
        {"frame past the end", "one.s16", s16FileOf({boxImage(2, 2, 0, 0, 1, 1, RED)}), {"--frame", "1"},
         ": frame 1 is out of range; the sprite has 1 frame (0 to 0)"},
        {"undecodable picture", "bad.png", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, {},
         ": Failed to decode GIF image"},
        {"picture cut short", "half.png", halfPng, {}, ": Failed to decode PNG image: the file ends after "},
        {"short picture", "tiny.bmp", Bytes{'B', 'M', 0, 0}, {}, ": Unexpected header bytes: 424D0000"},
        {"unknown extension", "egg.txt", Bytes{'e', 'g', 'g'}, {},
         ": unknown file type '.txt'; expected a .c16, .s16, .spr or .photo sprite or a .png, .bmp, .jpg, .jpeg or .gif "
         "picture"},
        {"no extension: read as a C16", "egg", Bytes{'e', 'g', 'g'}, {},
         ": not a readable sprite file: cut short: 3 bytes, less than a C16 header"},
    };
    // An older result sits at the output path before every run, so a command that emptied or
    // replaced the file before finding the fault would be noticed.
    const Bytes earlier{'o', 'l', 'd'};
    const auto out = dir.write("out.c16", earlier).string();
    const auto preview = dir.str() + "/preview.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto source = c.file.empty() ? dir.str() + "/" + c.name : dir.write(c.name, c.file).string();
        std::vector<std::string> argv{OVICRAFT_EXECUTABLE, "glyph", source, "-o", out, "--png", preview};
        argv.insert(argv.end(), c.frameArgs.begin(), c.frameArgs.end());

        const auto result = runProcess(argv);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // The message must follow directly after the path. For the missing file it is empty, so
        // naming the path is enough there.
        EXPECT_NE(result.err.find(source + c.message), std::string::npos) << result.err;
        // One line break means one line of error: no usage text and no log output beside it.
        EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
        EXPECT_EQ(readFileBytes(out), earlier);
        EXPECT_FALSE(std::filesystem::exists(preview));
    }
}

TEST(GlyphCommand, TheLogShowsOnlyWithVerbose) {
    TempDir dir;
    // The transparent edge around the box is a dark border, which the glyph clears and logs.
    const auto source = dir.write("egg.png", image::encodePng(boxImage(20, 20, 5, 5, 10, 10, RED))).string();
    const auto out = dir.str() + "/glyph.c16";
    const auto quiet = runProcess({OVICRAFT_EXECUTABLE, "glyph", source, "-o", out});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    // The output file already exists from the quiet run, so this also shows that an existing glyph
    // is replaced without complaint.
    const auto verbose = runProcess({OVICRAFT_EXECUTABLE, "glyph", "--verbose", source, "-o", out});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("Shrank black border\n"), std::string::npos) << verbose.err;
    // The log goes to standard error only; what a script reads from standard output is the same
    // with and without --verbose.
    EXPECT_EQ(verbose.out, quiet.out);
}

TEST(GlyphCommand, BadUsageExitsTwoWithTheUsage) {
    TempDir dir;
    const auto c16 = dir.write("head.c16", numberedC16(10)).string();
    const auto png = dir.write("egg.png", image::encodePng(twoColourPicture(4, 4))).string();
    const auto out = dir.str() + "/out.c16";
    // Both source files exist and are readable, so only the arguments can be at fault. The --frame
    // values cover a word, a negative number, trailing characters and 99999999999, which is above
    // the 32-bit limit of 2147483647. A repeated --frame is refused instead of letting the last
    // one win.
    const std::vector<std::vector<std::string>> cases{
        {},
        {c16},
        {c16, "--png", dir.str() + "/p.png"},
        {"-o", out},
        {c16, "-o"},
        {c16, "-o", out, "--fancy"},
        {c16, "-o", out, "--frame", "two"},
        {c16, "-o", out, "--frame", "-1"},
        {c16, "-o", out, "--frame", "3x"},
        {c16, "-o", out, "--frame", "99999999999"},
        {c16, "-o", out, "--frame", "1", "--frame", "2"},
        {png, "-o", out, "--frame", "0"},
        {c16, png, "-o", out},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> argv{OVICRAFT_EXECUTABLE, "glyph"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = runProcess(argv);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(GLYPH_USAGE), std::string::npos) << result.err;
        // No case may create the output, not even those whose source and -o are both valid; the
        // path is shared, so one stray file would fail every later case too.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
}  // namespace ovicraft::cli::testing
