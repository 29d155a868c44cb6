/*
 * Checks the finished sample folder on disk, then the command line program and the sample tool as
 * separate processes. The expected file names are built here from the naming scheme rather than
 * taken from the generator, so a mistake there cannot hide itself. Sprites are decoded through the
 * C16 reader and compared as images, while ATT files are parsed as text and held against the size
 * of their sprite's first frame. Tests that write do so in a temporary folder and only read the
 * sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bytes/byte_stream_reader.hpp"
#include "image/bytes_to_image.hpp"
#include "sprites/c16_sprite_file.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::sample_breed::testing {
namespace {

namespace fs = std::filesystem;
using ovicraft::testing::readFileBytes;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;

const fs::path SAMPLE = OVICRAFT_SAMPLE_BREED_DIR;

// Stems of every part file: part letter, genus-and-gender digit (0 male Norn, 4 female
// Norn), age digit, breed "z".
std::vector<std::string> stems(char lastPart) {
    std::vector<std::string> result;
    // The last part is included, so 'n' gives 14 parts and 14 * 2 * 7 = 196 stems, the first being
    // "a00z" and the last "n46z".
    for (char part = 'a'; part <= lastPart; ++part) {
        for (const char gender : {'0', '4'}) {
            for (char age = '0'; age <= '6'; ++age) result.push_back({part, gender, age, 'z'});
        }
    }
    return result;
}

// Decodes every frame of a sprite file. Black is read as transparent, which lets visiblePixels
// tell the drawn shape from its background by alpha alone.
std::vector<std::shared_ptr<const image::RgbaImage>> framesOf(const fs::path& file) {
    auto frames = sprites::C16SpriteFile(bytes::ByteStreamReader::create(readFileBytes(file)),
                                         sprites::SpriteBlack::Transparent)
                      .getAsyncFrames();
    std::vector<std::shared_ptr<const image::RgbaImage>> images;
    for (const auto& frame : frames) images.push_back(frame->image());
    return images;
}

std::size_t visiblePixels(const image::RgbaImage& image) {
    return static_cast<std::size_t>(std::ranges::count_if(image.pixels, [](const image::Rgba& p) { return p.a != 0; }));
}

std::set<std::string> filesUnder(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Paths are relative with forward slashes, so they match names like "Body Data/a04z.att"
        // on every platform. Folders themselves are left out, so an empty one goes unnoticed.
        if (!entry.is_directory()) files.insert(entry.path().lexically_relative(folder).generic_string());
    }
    return files;
}

TEST(SampleBreed, FolderHoldsEverySpriteAndBodyDataFileAndNothingElse) {
    std::set<std::string> expected;
    for (const auto& stem : stems('q')) expected.insert(stem + ".c16");
    for (const auto& stem : stems('n')) expected.insert("Body Data/" + stem + ".att");
    // Guards the expectation itself: a duplicate stem would collapse in the set and make it
    // smaller than 238 sprites plus 196 ATT files.
    ASSERT_EQ(expected.size(), 17u * 2 * 7 + 14u * 2 * 7);
    EXPECT_EQ(filesUnder(SAMPLE), expected);
}

TEST(SampleBreed, SpritesHaveTheFramesTheGameDrawsAllDistinctOfOneSizeAndEveryHeadAFaceInFrameNine) {
    // Head: 16 base frames, eyes open and closed, 6 expressions; body: 4 stages of pregnancy.
    const std::map<char, std::size_t> framesPerPart{{'a', 192}, {'b', 64}};
    for (const auto& stem : stems('q')) {
        SCOPED_TRACE(stem);
        const auto frames = framesOf(SAMPLE / (stem + ".c16"));
        const auto known = framesPerPart.find(stem[0]);
        // Must be an ASSERT, since the checks below index frames[0] and, for heads, frames[9].
        // Parts not in the map have just the 16 base frames.
        ASSERT_EQ(frames.size(), known == framesPerPart.end() ? 16u : known->second);
        for (const auto& frame : frames) {
            EXPECT_GT(visiblePixels(*frame), 0u);
            EXPECT_LE(std::max(frame->width, frame->height), 80);
            // Every frame is drawn with its base frame's ATT points.
            EXPECT_EQ(frame->width, frames[0]->width);
            EXPECT_EQ(frame->height, frames[0]->height);
        }
        // Compares each frame with the one before it, so a pose, expression or stage that changes
        // nothing from its predecessor is caught.
        for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_NE(*frames[i], *frames[i - 1]) << "frame " << i;
        if (stem[0] == 'a') {
            EXPECT_NE(*frames[9], *frames[0]);
            // The face's eyes and mouth are colours the bare head does not have.
            std::set<std::uint32_t> colours;
            for (const auto& p : frames[9]->pixels) {
                // Packs red, green and blue into one number so that the set counts distinct
                // colours. Transparent pixels are skipped, or the background would count as one.
                if (p.a != 0) colours.insert(std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b);
            }
            EXPECT_GE(colours.size(), 4u);
        }
    }
}

TEST(SampleBreed, BodyDataHasOneLineOfPointsPerFrameInsideTheFrame) {
    // Head: neck, mouth, two ears, hair; body: neck, thighs, arms, tail; limbs and tail: two.
    const std::map<char, std::size_t> pointsPerPart{{'a', 5}, {'b', 6}};
    for (const auto& stem : stems('n')) {
        SCOPED_TRACE(stem);
        // The first frame stands for all 16 lines, because the sprite test holds every frame of a
        // part to one size.
        const auto frame = framesOf(SAMPLE / (stem + ".c16")).at(0);
        std::ifstream in(SAMPLE / "Body Data" / (stem + ".att"), std::ios::binary);
        std::string line;
        std::size_t lines = 0;
        while (std::getline(in, line)) {
            ++lines;
            // Binary mode keeps the CR on every platform, and getline removes only the LF, so the
            // CR must still end the line.
            ASSERT_TRUE(line.ends_with('\r'));
            std::istringstream numbers(line);
            std::vector<int> values;
            for (int value = 0; numbers >> value;) values.push_back(value);
            // The CR counts as white space, so a line of numbers alone runs to the end of the
            // stream. A stray letter stops the loop earlier, without eof.
            EXPECT_TRUE(numbers.eof()) << line;
            const auto known = pointsPerPart.find(stem[0]);
            EXPECT_EQ(values.size(), 2 * (known == pointsPerPart.end() ? 2 : known->second)) << line;
            // The i + 1 bound keeps an odd number of values from reading past the end, as the
            // failed EXPECT above does not stop the test.
            for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
                EXPECT_TRUE(values[i] >= 0 && values[i] < frame->width && values[i + 1] >= 0 &&
                            values[i + 1] < frame->height)
                    << line;
            }
        }
        EXPECT_EQ(lines, 16u);
    }
}

TEST(SampleBreed, CommandLineExportsAndMakesAGlyphOfAHead) {
    TempDir dir;
    const std::string head = (SAMPLE / "a04z.c16").string();
    const auto exported = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", head, "-o", dir.str() + "/frames"});
    // Stops here on failure, because listing a frames folder that was never made would throw and
    // hide the program's error output.
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(filesUnder(dir.path() / "frames").size(), 192u);
    // Exported files are named by frame index from 0, so 9.png must equal frame 9 of the sprite
    // pixel for pixel.
    EXPECT_EQ(image::bytesToImage(readFileBytes(dir.path() / "frames" / "9.png")), *framesOf(head).at(9));

    const auto glyph = runProcess(
        {OVICRAFT_EXECUTABLE, "glyph", head, "-o", dir.str() + "/glyph.c16", "--png", dir.str() + "/glyph.png"});
    ASSERT_EQ(glyph.exitCode, 0) << glyph.err;
    // More than 900 pixels must be visible, so an empty or nearly empty glyph fails even when the
    // program reports success.
    EXPECT_GT(visiblePixels(image::bytesToImage(readFileBytes(dir.path() / "glyph.png"))), 60u * 60 / 4);
    EXPECT_EQ(framesOf(dir.path() / "glyph.c16").size(), 1u);
}

TEST(SampleBreed, ToolRewritesAnEarlierSampleButNoOtherFolder) {
    TempDir dir;
    const auto first = runProcess({OVICRAFT_SAMPLE_BREED_TOOL, dir.str() + "/sample"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(filesUnder(dir.path() / "sample"), filesUnder(SAMPLE));
    EXPECT_EQ(readFileBytes(dir.path() / "sample" / "q46z.c16"), readFileBytes(SAMPLE / "q46z.c16"));
    // The second run meets a folder that already holds a full sample, which the tool must accept
    // and write again.
    const auto again = runProcess({OVICRAFT_SAMPLE_BREED_TOOL, dir.str() + "/sample"});
    EXPECT_EQ(again.exitCode, 0) << again.err;

    const struct {
        std::string name;
        // Each folder holds one file that is no part of a sample: an unrelated name, a wrong
        // extension inside the right subfolder, and a part letter just past q.
        std::string file;
    } foreign[] = {{"notes", "notes.txt"}, {"att", "Body Data/a04z.txt"}, {"sprite", "r04z.c16"}};
    for (const auto& folder : foreign) {
        SCOPED_TRACE(folder.name);
        dir.write(folder.name + "/" + folder.file, "keep");
        const auto refused = runProcess({OVICRAFT_SAMPLE_BREED_TOOL, dir.str() + "/" + folder.name});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find("is not a sample breed"), std::string::npos) << refused.err;
        // The refusal must come before any writing: the foreign file is still there and nothing
        // has been added.
        EXPECT_EQ(filesUnder(dir.path() / folder.name), std::set<std::string>{folder.file});
    }
    // Puts a symbolic link in place of b04z.c16. The folder's file names then still match a sample
    // exactly, so the tool has to look at the kind of entry to refuse it. The rename moves the
    // link itself, not the file it points to.
    fs::create_symlink(SAMPLE / "a04z.c16", dir.path() / "sample" / "b04z.c16.link");
    fs::remove(dir.path() / "sample" / "b04z.c16");
    fs::rename(dir.path() / "sample" / "b04z.c16.link", dir.path() / "sample" / "b04z.c16");
    EXPECT_EQ(runProcess({OVICRAFT_SAMPLE_BREED_TOOL, dir.str() + "/sample"}).exitCode, 1);
    // A missing folder argument is a usage error with its own exit code, 2, apart from the 1 of a
    // refused folder.
    EXPECT_EQ(runProcess({OVICRAFT_SAMPLE_BREED_TOOL}).exitCode, 2);
}

}  // namespace
}  // namespace ovicraft::sample_breed::testing
