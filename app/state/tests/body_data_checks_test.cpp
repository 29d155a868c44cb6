/*
 * Checks the warnings on whether a breed's sprites and ATT point files fit each other, first on
 * frame sizes and points built in memory, then on files written to a temporary project folder. The
 * in-memory tests start from a breed without faults, change it and compare the whole list of
 * warnings, so an extra, absent or reordered warning fails as well. The file tests reach the same
 * judgements through paths and the project's file system, which adds reading in pieces and files
 * that are unreadable or absent.
 */
#include "state/body_data_checks.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "project/project_file_system_holder.hpp"
#include "sprites/c16_check.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "support/temp_host.hpp"

namespace ovicraft::state {
namespace {

using sprites::FrameSize;
using Warnings = std::vector<BodyDataWarning>;

// All frames get one size, so a fault in a single frame has to be put in afterwards by index.
std::vector<FrameSize> framesOf(std::size_t count, FrameSize size) { return std::vector<FrameSize>(count, size); }

// Sixteen lines of `line`, read as a file of that name.
creatures::AttFile attOf(const std::string& line, std::size_t lines = 16) {
    // The text is put through the real parser, so every point carries the line and column that the
    // warnings quote. The name given to the parser does not show up in them: the expected warnings
    // name the path stored beside the points.
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) text += line + "\n";
    return creatures::parseAttFile(
        bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "test.att");
}

// Six points, (20, 2) to (37, 15). The largest x is 37 and the largest y is 28, so all of them fit
// a frame of 40 by 30.
const std::string BODY_LINE = "20 2 10 28 30 28 3 8 36 8 37 15";  // within 40 by 30
// Two points, (5, 1) and (5, 18). The second is inside a frame 20 high, but outside one 18 high,
// which a case below relies on.
const std::string LIMB_LINE = "5 1 5 18";                         // within 10 by 20

// A head, a body and a left thigh with the smallest frame counts that raise no warning: 192 is 16
// poses by 2 eye states by 6 expressions, 64 is 16 poses by 4 stages, and 16 is 4 angles by 4
// facings. The cases change entries by index, so the order in both lists (0 head, 1 body, 2 thigh)
// has to stay as it is.
struct Breed {
    std::vector<SpriteFrames> sprites{
        {"p/a04z.c16", framesOf(192, {30, 30})},
        {"p/b04z.c16", framesOf(64, {40, 30})},
        {"p/c04z.c16", framesOf(16, {10, 20})},
    };
    std::vector<AttPoints> atts{
        {"p/Body Data/a04z.att", attOf(LIMB_LINE)},
        {"p/Body Data/b04z.att", attOf(BODY_LINE)},
        {"p/Body Data/c04z.att", attOf(LIMB_LINE)},
    };
};

TEST(BodyDataChecks, ASoundBreedHasNoWarning) {
    Breed breed;
    EXPECT_EQ(judgeBodyData(breed.sprites, breed.atts), Warnings{});
    // A female sprite drawn with the male points, as the game falls back to them; and the parts
    // of another game (ears, hair) are not judged.
    breed.sprites.push_back({"p/c44z.c16", framesOf(16, {10, 20})});
    // This sprite has no ATT file and a single frame, either of which would bring a warning for a
    // judged part.
    breed.sprites.push_back({"p/o04z.c16", framesOf(1, {1, 1})});
    EXPECT_EQ(judgeBodyData(breed.sprites, breed.atts), Warnings{});
}

TEST(BodyDataChecks, EachFaultAndItsWarning) {
    // The change is made to a fresh breed, and the expected list is complete and in order.
    struct Case {
        std::string what;
        std::function<void(Breed&)> breakIt;
        Warnings expected;
    };
    const std::vector<Case> cases{
        {"a short body sprite", [](Breed& b) { b.sprites[1].frames = framesOf(16, {40, 30}); },
         {{"p/b04z.c16", 0, 0, "16 frames; the game draws a body from 64 (16 poses in 4 stages of pregnancy)"}}},
        {"a short head sprite", [](Breed& b) { b.sprites[0].frames->pop_back(); },
         {{"p/a04z.c16", 0, 0,
           "191 frames; the game draws a head from 192 (16 poses with eyes open and closed in 6 expressions)"}}},
        {"a short limb sprite, whose points past its frames are not judged",
         [](Breed& b) { b.sprites[2].frames = framesOf(4, {10, 20}); },
         {{"p/c04z.c16", 0, 0, "4 frames; the game draws a left thigh from 16 (4 angles in each of 4 facings)"}}},
        {"pregnancy frames larger than the frame whose points they share",
         [](Breed& b) {
             (*b.sprites[1].frames)[20] = {41, 30};
             (*b.sprites[1].frames)[63] = {40, 31};
         },
         {{"p/b04z.c16", 0, 0,
           "2 frames differ in size from the base frame whose ATT points it shares: frame 20 is 41 by 30 pixels, "
           "frame 4 40 by 30 pixels"}}},
        {"an ATT file of 15 lines", [](Breed& b) { b.atts[2].att = attOf(LIMB_LINE, 15); },
         {{"p/Body Data/c04z.att", 0, 0,
           "15 lines of points; the game reads 16, one for each base frame of the left thigh"}}},
        {"a body of 5 points", [](Breed& b) { b.atts[1].att = attOf("20 2 10 28 30 28 3 8 36 8"); },
         {{"p/Body Data/b04z.att", 1, 1,
           "5 points on each line; a body has 6 (where the head, thighs, arms and tail hang)"}}},
        {"a limb of 1 point", [](Breed& b) { b.atts[2].att = attOf("5 1"); },
         {{"p/Body Data/c04z.att", 1, 1,
           "1 point on each line; a left thigh has at least 2 (the joint it hangs from and the one it carries)"}}},
        {"points on and past the frame's edge",
         [](Breed& b) {
             b.atts[2].att->lines[3].points[1].x = 10;
             // The column reported is where the point begins in its line, so point 0 gives column
             // 1 even though its y is the value outside.
             b.atts[2].att->lines[15].points[0].y = 20;
         },
         {{"p/Body Data/c04z.att", 4, 5, "point 1 (10, 18) lies outside frame 3 of c04z.c16 (10 by 20 pixels)"},
          {"p/Body Data/c04z.att", 16, 1, "point 0 (5, 20) lies outside frame 15 of c04z.c16 (10 by 20 pixels)"}}},
        {"a female sprite smaller than the male points it falls back to",
         [](Breed& b) { b.sprites.push_back({"p/c44z.c16", framesOf(16, {10, 18})}); },
         [] {
             // The male sprite is 20 high and holds y = 18; the female one is 18 high, with 17 as
             // its last row. Hence all 16 lines are reported against c44z.c16 and none against
             // c04z.c16.
             Warnings expected;
             for (std::size_t line = 1; line <= 16; ++line) {
                 // Lines count from 1 and frames from 0. Column 5 is where the second point starts
                 // in "5 1 5 18".
                 expected.push_back({"p/Body Data/c04z.att", line, 5,
                                     "point 1 (5, 18) lies outside frame " + std::to_string(line - 1) +
                                         " of c44z.c16 (10 by 18 pixels)"});
             }
             return expected;
         }()},
        {"a sprite without its ATT file", [](Breed& b) { b.atts.erase(b.atts.begin() + 2); },
         {{"p/c04z.c16", 0, 0, "no ATT file c04z.att (nor the other gender's c44z.att): the game cannot place the left thigh"}}},
        {"a female ATT file without a sprite",
         [](Breed& b) { b.atts.push_back({"p/Body Data/D42Z.ATT", attOf(LIMB_LINE)}); },
         {{"p/Body Data/D42Z.ATT", 0, 0,
           "no sprite d42z.c16 (nor the other gender's d02z.c16) whose frames these points place"}}},
        {"files that could not be read are judged only for being there",
         [](Breed& b) {
             // An empty optional stands for a file that is there but could not be read. It still
             // serves as the partner of its sprite or ATT file, so neither side is reported as
             // missing.
             b.sprites[1].frames.reset();
             b.atts[2].att.reset();
             // This erase comes last because it moves the later entries down: done first, index 2
             // would be past the end of the list.
             b.atts.erase(b.atts.begin());
         },
         {{"p/a04z.c16", 0, 0, "no ATT file a04z.att (nor the other gender's a44z.att): the game cannot place the head"}}},
    };
    for (const auto& c : cases) {
        // A new breed for each case, so that no change carries over into the next.
        Breed breed;
        c.breakIt(breed);
        EXPECT_EQ(judgeBodyData(breed.sprites, breed.atts), c.expected) << c.what;
    }
}

TEST(BodyDataChecks, PlaceTextOnlyForALine) {
    EXPECT_EQ(placeText({"x.att", 3, 7, "m"}), ":3:7");
    EXPECT_EQ(placeText({"x.c16", 0, 0, "m"}), "");
}

class BodyDataFilesTest : public ::testing::Test, public ovicraft::testing::TempHost<> {
protected:
    // The host comes from the base class and the holder is a member, so both exist by the time the
    // project folder is opened to reading here.
    BodyDataFilesTest() { host.scope().allowDirectory(path("project"), true); }

    std::string write(const std::string& relative, const bytes::Bytes& content) const {
        return root.write("project/" + relative, content).string();
    }
    std::string write(const std::string& relative, const std::string& text) const {
        return write(relative, bytes::Bytes(text.begin(), text.end()));
    }

    std::shared_ptr<project::ProjectFileSystemHolder> holder = std::make_shared<project::ProjectFileSystemHolder>(host);
};

// 192 frames of 1 by 30 pixels hold 24 KiB of line tables, more than the first look at a file
// takes; of 1 by 1400, more than a mebibyte, more than any head.
TEST_F(BodyDataFilesTest, FrameSizesComeFromFurtherReadsWhenTheTablesOutgrowTheHead) {
    // A head of either height has 192 frames, and both go through the same expectations. The file
    // names are the same too, so the second round overwrites the first.
    for (const std::int32_t height : {30, 1400}) {
        const auto head =
            write("a04z.c16", sprites::testing::compiledC16(std::vector(192, image::RgbaImage(1, height))));
        if (height == 1400) {
            // Guards the premise of the tall case: a file that fitted into the first
            // C16_HEAD_BYTES would pass without testing the further reads.
            ASSERT_GT(std::filesystem::file_size(head), sprites::C16_HEAD_BYTES);
        }
        const auto bottom = std::to_string(height - 1);
        std::string att;
        for (int line = 0; line < 16; ++line) att += line == 1 ? "0 0 1 5\n" : "0 0 0 " + bottom + "\n";
        const auto points = write("Body Data/a04z.att", att);
        const auto frame = "1 by " + std::to_string(height) + " pixels";
        EXPECT_EQ(bodyDataWarnings(*holder->vfs(), {head}, {points}),
                  (Warnings{{points, 2, 5, "point 1 (1, 5) lies outside frame 1 of a04z.c16 (" + frame + ")"}}))
            << height;
    }
}

TEST_F(BodyDataFilesTest, FilesThatCannotBeReadAreLeftToTheAttachmentCheck) {
    const auto sprite = write("b04z.c16", std::string("not a sprite"));
    // One byte over the size limit for ATT files.
    const auto huge = write("Body Data/b04z.att", std::string(creatures::ATT_MAX_BYTES + 1, '1'));
    const auto broken = write("Body Data/c04z.att", std::string("1 2 3\n"));
    const auto gone = path("project/d04z.c16");
    // The unreadable b04z pair gives no warning, since each file finds its partner by name. The
    // d04z sprite was never written and the c04z points do not parse, yet both are still reported
    // for lacking a partner. Sprite warnings come before ATT warnings.
    EXPECT_EQ(bodyDataWarnings(*holder->vfs(), {sprite, gone}, {huge, broken}),
              (Warnings{{gone, 0, 0,
                         "no ATT file d04z.att (nor the other gender's d44z.att): the game cannot place the left shin"},
                        {broken, 0, 0,
                         "no sprite c04z.c16 (nor the other gender's c44z.c16) whose frames these points place"}}));
}

}  // namespace
}  // namespace ovicraft::state
