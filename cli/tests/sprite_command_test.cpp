/*
 * Runs the sprite export command as a separate process and compares its PNG files with frames
 * decoded here from the same bytes. framesOf supplies the expected images and filesIn the exact
 * set of files in a folder, so a surplus file fails as surely as a missing one. The last two tests
 * cover refusals: bad input exits with 1 and bad usage with 2, and neither may leave an output
 * folder behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "bytes/byte_stream_reader.hpp"
#include "image/image_codec.hpp"
#include "sprite_fixtures.hpp"
#include "sprites/c16_sprite_file.hpp"
#include "sprites/s16_sprite_file.hpp"
#include "sprites/spr_sprite_file.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli::testing {
namespace {

using ovicraft::testing::readFileBytes;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;

const std::string SPRITE_USAGE = "usage: ovicraft sprite export FILE [--frame N] [--tiles] -o OUT";

std::vector<RgbaImage> decoded(sprites::SpriteFrames frames) {
    std::vector<RgbaImage> images;
    for (const auto& frame : frames) images.push_back(*frame->image());
    return images;
}

// The frames as a sprite viewer shows them: black and palette entry 0 transparent.
std::vector<RgbaImage> framesOf(const std::string& name, const Bytes& file) {
    auto reader = bytes::ByteStreamReader::create(file);
    constexpr auto CLEAR = sprites::SpriteBlack::Transparent;
    // The extension is compared in lower case only and anything unknown is read as SPR, so callers
    // must pass a lower-case name even when the file on disk is called otherwise.
    if (name.ends_with(".c16")) return decoded(sprites::C16SpriteFile(reader, CLEAR).getAsyncFrames());
    if (name.ends_with(".s16")) return decoded(sprites::S16SpriteFile(reader, CLEAR).getAsyncFrames());
    return decoded(sprites::SprSpriteFile(reader, sprites::SprLayout::Standard, CLEAR).getAsyncFrames());
}

std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

const Bytes S16 = s16FileOf({boxImage(3, 2, 1, 0, 2, 2, GREEN), boxImage(1, 4, 0, 1, 1, 2, RED)});
// Each frame has one palette index per pixel, 2 * 2 = 4 and 3 * 1 = 3. Both contain index 0, so
// the export of transparent pixels is checked too.
const Bytes SPR = sprFile({{2, 2, {0, 37, 128, 0}}, {3, 1, {10, 0, 200}}});

TEST(SpriteExportCommand, WritesEveryFrameAsAPngIntoANewFolder) {
    TempDir dir;
    const struct {
        std::string name;
        Bytes file;
    } cases[] = {{"head.c16", numberedC16(3)}, {"body.s16", S16}, {"old.spr", SPR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = dir.write(c.name, c.file).string();
        // Two levels of this path do not exist yet and one has spaces in its name, so the command
        // must create parent folders and keep the path whole.
        const auto out = dir.path() / ("frames of " + c.name) / "nested";
        const auto expected = framesOf(c.name, c.file);
        // With a single frame the numbering of the files would go untested.
        ASSERT_GE(expected.size(), 2u);

        const auto result = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "-o", out.string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        std::string lines;
        std::set<std::string> names;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const auto png = out / (std::to_string(k) + ".png");
            lines += "Wrote " + png.string() + "\n";
            names.insert(png.filename());
            EXPECT_EQ(image::decodeImage(image::ImageFormat::PNG, readFileBytes(png)), expected[k]) << k;
        }
        // The lines are compared as one text, so they must come in frame order with nothing
        // between them.
        EXPECT_EQ(result.out, lines);
        EXPECT_EQ(filesIn(out), names);
    }
}

TEST(SpriteExportCommand, WritesOnlyTheFrameAskedForIntoAnExistingFolder) {
    TempDir dir;
    const auto file = numberedC16(3);
    // The upper-case extension checks that the command recognises the type regardless of case.
    const auto source = dir.write("head.C16", file).string();
    dir.write("out/1.png", std::string_view("old"));  // replaced
    const auto result =
        runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "--frame", "1", "-o", dir.str() + "/out/"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Wrote " + dir.str() + "/out/1.png\n");
    // Frames count from 0 and a frame keeps its own number as its file name, even when it is the
    // only one written.
    EXPECT_EQ(filesIn(dir.path() / "out"), std::set<std::string>{"1.png"});
    EXPECT_EQ(image::decodeImage(image::ImageFormat::PNG, readFileBytes(dir.path() / "out/1.png")),
              framesOf("head.c16", file)[1]);
}

TEST(SpriteExportCommand, BadInputIsNamedExitsOneAndMakesNoFolder) {
    TempDir dir;
    auto cutFrame = numberedC16(3);
    // The cut removes the end of the last frame's data, so the fault shows up only in frame 2.
    cutFrame.resize(cutFrame.size() - 20);
    const struct {
        std::string fault;
        std::string name;
        Bytes file;
        std::vector<std::string> frameArgs;
        std::string message;  // after the file's path
    } cases[] = {
        {"missing file", "gone.c16", {}, {}, ""},
        {"not a sprite", "bad.s16", Bytes{9, 0, 0, 0, 1, 0}, {}, ": not a readable sprite file: "},
        {"frame data cut short", "cut.c16", cutFrame, {}, ": frame 2: "},
        {"frame past the end", "old.spr", SPR, {"--frame", "2"},
         ": frame 2 is out of range; the sprite has 2 frames (0 to 1)"},
        {"no frames", "empty.c16", Bytes{3, 0, 0, 0, 0, 0}, {}, ": the sprite has no frames"},
        {"no extension: read as a C16", "noext", Bytes{9, 0, 0, 0, 1, 0}, {}, ": not a readable sprite file: "},
        {"not a sprite type", "egg.png", Bytes{0x89, 'P', 'N', 'G'}, {},
         ": unknown sprite type; expected a .c16, .s16, .spr, .photo or .blk file"},
    };
    // The cases share one output path that must stay absent. For the cut sprite this means that
    // frames 0 and 1 may not be left behind, although the fault lies after them.
    const auto out = dir.path() / "frames";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Empty bytes mark the case whose file is not written at all; an existing file of zero
        // length cannot be expressed in this table.
        const auto source = c.file.empty() ? dir.str() + "/" + c.name : dir.write(c.name, c.file).string();
        std::vector<std::string> argv{OVICRAFT_EXECUTABLE, "sprite", "export", source, "-o", out.string()};
        argv.insert(argv.end(), c.frameArgs.begin(), c.frameArgs.end());

        const auto result = runProcess(argv);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(source + c.message), std::string::npos) << result.err;
        // One newline means that the whole complaint fits on a single line.
        EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(SpriteExportCommand, BadUsageExitsTwoWithTheUsage) {
    TempDir dir;
    // The sprite is a good one, so the arguments alone can cause the refusal.
    const auto c16 = dir.write("head.c16", numberedC16(3)).string();
    const auto out = dir.str() + "/frames";
    const std::vector<std::vector<std::string>> cases{
        {},
        {"explode", c16, "-o", out},
        {"export"},
        {"export", c16},
        {"export", "-o", out},
        {"export", c16, "-o", out, "--frame"},
        {"export", c16, "-o", out, "--frame", "first"},
        {"export", c16, "-o", out, "--all"},
        {"export", c16, c16, "-o", out},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> argv{OVICRAFT_EXECUTABLE, "sprite"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = runProcess(argv);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // The usage is searched for and not compared, which leaves room for a message naming the
        // mistake.
        EXPECT_NE(result.err.find(SPRITE_USAGE), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
}  // namespace ovicraft::cli::testing
