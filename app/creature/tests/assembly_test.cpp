/*
 * Checks the placing and drawing of parts with a made-up breed of flat rectangles, so that every
 * expected position and colour can be worked out by hand. RectangleBreed supplies the part
 * sources, and its draw method runs placeParts and drawCreature in turn with plain coloured frames
 * in place of sprite files. Tests of placing alone call placeParts directly, and those of cropping
 * and blending hand their own pictures to the drawing functions.
 */
#include "creature/assembly.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "errors/exception.hpp"

namespace ovicraft::creature {
namespace {

using image::Rgba;
using image::RgbaImage;

creatures::AttFile attOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return creatures::parseAttFile(
        bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "test.att");
}

// The colour of a frame of a part: the part in red, the frame in green, so that a pixel tells
// both what was drawn there and which frame of it.
Rgba colourOf(char part, std::size_t frame) {
    // The fourteen parts give reds from 40 to 40 + 15 * 13 = 235, so none wraps round in a byte,
    // and frame numbers up to 255 fit in the green.
    return {static_cast<std::uint8_t>(40 + 15 * (part - 'a')), static_cast<std::uint8_t>(frame), 200, 255};
}

// A breed of flat rectangles: the body 6 by 5, every other part 4 by 3; the body's points the
// same on every line, every other part hanging by its corner (0, 0) and carrying at (2, 2).
struct RectangleBreed {
    std::vector<PartSource> parts;

    RectangleBreed() {
        for (const char part : std::string_view("abcdefghijklmn")) {
            const sprites::FrameSize size = part == 'b' ? sprites::FrameSize{6, 5} : sprites::FrameSize{4, 3};
            // The body's six points carry, in order, the head a, the thighs c and f, the upper
            // arms i and k, and the tail root m. The first point of every other part is the one it
            // hangs by, the second the one its own child hangs from.
            const std::string line = part == 'b' ? "0 0  1 4  4 4  0 1  5 1  5 3" : "0 0  2 2";
            // There are 16 lines, one per base frame, and 256 frame sizes, so that expressions,
            // closed eyes and pregnancy also find a frame.
            parts.push_back({part, std::string(1, part) + "04a.c16", std::string(1, part) + "04a.att",
                             std::vector<sprites::FrameSize>(256, size), attOf(std::vector<std::string>(16, line))});
        }
    }

    AssembledCreature draw(const Pose& pose, std::int32_t margin) const {
        auto placed = placeParts(parts, pose);
        std::vector<std::shared_ptr<const RgbaImage>> frames;
        // The frames are made from the placed list, so they follow the drawing order and each has
        // the size that its part was placed with.
        for (const auto& part : placed) {
            RgbaImage picture(part.width, part.height);
            for (auto& pixel : picture.pixels) pixel = colourOf(part.part, part.frame);
            frames.push_back(std::make_shared<const RgbaImage>(std::move(picture)));
        }
        return drawCreature(std::move(placed), frames, margin);
    }
};

// A corner is the parent's corner plus the parent's carrying point, less the part's own first
// point. For d that is c's (1, 4) plus (2, 2) less (0, 0), which gives (3, 6).
struct Corner {
    std::int32_t x;
    std::int32_t y;
};

// Where each part's corner lies from the body's, worked out by hand from the breed's points.
const std::map<char, Corner> CORNERS{
    {'b', {0, 0}}, {'a', {0, 0}}, {'c', {1, 4}}, {'d', {3, 6}}, {'e', {5, 8}}, {'f', {4, 4}}, {'g', {6, 6}},
    {'h', {8, 8}}, {'i', {0, 1}}, {'j', {2, 3}}, {'k', {5, 1}}, {'l', {7, 3}}, {'m', {5, 3}}, {'n', {7, 5}},
};

TEST(AssemblyTest, DrawsEachFacingPixelForPixelInItsOrder) {
    struct Case {
        Facing facing;
        std::string_view backToFront;
    };
    const Case cases[] = {
        {Facing::Right, "mncdeijbakfglh"},
        {Facing::Left, "mnfghklbacdeij"},
        {Facing::Towards, "mncijkfdglbeha"},
        {Facing::Away, "cijakfdglehbmn"},
    };
    const RectangleBreed breed;
    // Without the margin the parts span 12 by 11 pixels: h, with its corner at (8, 8) and a size
    // of 4 by 3, reaches furthest both right and down.
    constexpr std::int32_t margin = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(facingName(c.facing)));
        auto pose = standingPose(c.facing);
        // Angle 2 differs from the standing pose's 1, so the expected frame is 2 facing right and
        // 6 facing left.
        pose.angles.fill(2);
        const auto base = static_cast<std::size_t>(c.facing) * 4 + 2;
        // The rectangles painted by hand, back to front, each in the colour of its expected frame.
        RgbaImage expected(12 + 2 * margin, 11 + 2 * margin);
        for (const char part : c.backToFront) {
            const auto corner = CORNERS.at(part);
            const auto width = part == 'b' ? 6 : 4;
            const auto height = part == 'b' ? 5 : 3;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    expected.at(corner.x + x + margin, corner.y + y + margin) = colourOf(part, base);
                }
            }
        }
        const auto drawn = breed.draw(pose, margin);
        EXPECT_EQ(drawn.image, expected);
        std::string order;
        for (const auto& part : drawn.parts) {
            order += part.part;
            EXPECT_EQ(part.x, CORNERS.at(part.part).x + margin) << part.part;
            EXPECT_EQ(part.y, CORNERS.at(part.part).y + margin) << part.part;
            EXPECT_EQ(part.attLine, base);
        }
        // The parts come back in the order they were painted, so this checks the order itself,
        // even between parts that do not overlap.
        EXPECT_EQ(order, c.backToFront);
    }
}

TEST(AssemblyTest, WhereTwoPartsOverlapTheOneInFrontShows) {
    const RectangleBreed breed;
    // The body (0..5, 0..4) and the right upper arm (5..8, 1..3) share the column x = 5: seen
    // from the right the arm is the near one, from the left the far one, behind the body.
    const auto right = breed.draw(standingPose(Facing::Right), 0);
    const auto left = breed.draw(standingPose(Facing::Left), 0);
    // Only red is compared, since it depends on the part alone; the 0 passed as the frame does not
    // matter, though the standing pose draws another one. With no margin and no part left of or
    // above the body, picture coordinates are the body's own.
    EXPECT_EQ(right.image.at(5, 2).r, colourOf('k', 0).r);
    EXPECT_EQ(left.image.at(5, 2).r, colourOf('b', 0).r);
    // Seen from behind the tail root (5..8, 3..5) covers the body; from the front the body it.
    const auto away = breed.draw(standingPose(Facing::Away), 0);
    const auto towards = breed.draw(standingPose(Facing::Towards), 0);
    // The thigh f covers this pixel too, but in both facings it is painted before the body, so the
    // result rests on the order of body and tail root.
    EXPECT_EQ(away.image.at(5, 4).r, colourOf('m', 0).r);
    EXPECT_EQ(towards.image.at(5, 4).r, colourOf('b', 0).r);
}

TEST(AssemblyTest, PlacesPartsOnTheirParentsPointsFromTheFacingsLine) {
    // The body's line 0 of the worked example, and a line 4 (facing left) a pixel lower.
    std::vector<std::string> body(16, "30 10  20 40  40 40  15 25  45 25  50 20");
    body[4] = "30 11  20 41  40 41  15 26  45 26  50 21";
    RectangleBreed breed;
    for (auto& part : breed.parts) {
        if (part.part == 'b') part.points = attOf(body);
        if (part.part == 'c') part.points = attOf(std::vector<std::string>(16, "10 2  8 30"));
        if (part.part == 'd') part.points = attOf(std::vector<std::string>(16, "6 1  5 28"));
    }
    auto pose = standingPose(Facing::Right);
    pose.angles.fill(0);
    const auto find = [](const std::vector<PlacedPart>& placed, char part) {
        return *std::ranges::find(placed, part, &PlacedPart::part);
    };
    const auto right = placeParts(breed.parts, pose);
    // The body's point (20, 40) less c's own (10, 2) gives (10, 38). Adding c's second point (8,
    // 30) and taking off d's (6, 1) gives (12, 67) for d.
    EXPECT_EQ(find(right, 'c').x, 10);
    EXPECT_EQ(find(right, 'c').y, 38);
    EXPECT_EQ(find(right, 'd').x, 12);
    EXPECT_EQ(find(right, 'd').y, 67);
    pose.facing = Facing::Left;
    const auto left = placeParts(breed.parts, pose);
    EXPECT_EQ(find(left, 'c').y, 39);
    EXPECT_EQ(find(left, 'd').y, 68);
    EXPECT_EQ(find(left, 'd').frame, 4u);
}

TEST(AssemblyTest, TheHeadShowsItsExpressionAndEyesAndTheBodyItsPregnancy) {
    const RectangleBreed breed;
    auto pose = standingPose(Facing::Left);
    pose.angles.fill(3);
    // Index 0 is the head. It alone faces the camera, so its base frame is 10 while the body keeps
    // 1 * 4 + 3 = 7.
    pose.angles[0] = ANGLE_FACING_CAMERA;
    pose.expression = 5;
    pose.eyesClosed = true;
    pose.pregnancy = 2;
    const auto drawn = breed.draw(pose, 0);
    const auto head = *std::ranges::find(drawn.parts, 'a', &PlacedPart::part);
    const auto body = *std::ranges::find(drawn.parts, 'b', &PlacedPart::part);
    EXPECT_EQ(head.frame, 10u + 16 + 5 * 32);
    // The ATT line stays at the base frame: expression, eyes and pregnancy change the picture but
    // not the points.
    EXPECT_EQ(head.attLine, 10u);
    EXPECT_EQ(body.frame, 7u + 2 * 16);
    EXPECT_EQ(body.attLine, 7u);
    // Facing left, the head is painted after the body and no later part reaches its corner, so the
    // pixel there shows the head's own frame.
    EXPECT_EQ(drawn.image.at(head.x, head.y), colourOf('a', 186));
}

TEST(AssemblyTest, RefusesWhatThePartsCannotPlace) {
    struct Case {
        const char* name;
        char part;
        std::vector<std::string> lines;
        std::size_t frames;
        const char* message;
    };
    const Case cases[] = {
        {"a short ATT file", 'c', std::vector<std::string>(4, "0 0  2 2"), 256, "c04a.att: no line 6 of points"},
        {"a body point missing", 'b', std::vector<std::string>(16, "0 0  1 4  4 4  0 1  5 1"), 256,
         "b04a.att:6: no point 5"},
        {"a frame missing", 'a', std::vector<std::string>(16, "0 0  2 2"), 16, "a04a.c16: no frame 37"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectangleBreed breed;
        auto& part = *std::ranges::find(breed.parts, c.part, &PartSource::part);
        part.points = attOf(c.lines);
        part.frames.resize(c.frames);
        auto pose = standingPose(Facing::Left);
        pose.expression = 1;
        try {
            placeParts(breed.parts, pose);
            // Reached only when nothing was thrown; without it a case that places its parts would
            // pass unnoticed.
            ADD_FAILURE() << "placed";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    RectangleBreed missing;
    // The parts are stored in letter order, so this drops n, the tail tip, and leaves its place in
    // the drawing order without a source.
    missing.parts.pop_back();
    EXPECT_THROW(placeParts(missing.parts, standingPose(Facing::Right)), Exception);
}

TEST(AssemblyTest, RefusesPointsThatSpreadThePartsBeyondAPicture) {
    RectangleBreed breed;
    // Index 1 is the body. Its last point carries the tail root to (60000, 60000) while the head
    // stays at the body's corner, so one picture would have to span both.
    breed.parts[1].points = attOf(std::vector<std::string>(16, "0 0  1 4  4 4  0 1  5 1  60000 60000"));
    EXPECT_THROW(breed.draw(standingPose(Facing::Right), 0), Exception);
}

TEST(AssemblyTest, ThePictureIsCroppedToWhatWasDrawn) {
    const RectangleBreed breed;
    auto placed = placeParts(breed.parts, standingPose(Facing::Right));
    // Every frame transparent but one pixel of the body's, at (2, 1) in its frame.
    std::vector<std::shared_ptr<const RgbaImage>> frames;
    for (const auto& part : placed) {
        RgbaImage picture(part.width, part.height);
        if (part.part == 'b') picture.at(2, 1) = Rgba{9, 9, 9, 255};
        frames.push_back(std::make_shared<const RgbaImage>(std::move(picture)));
    }
    const auto drawn = drawCreature(placed, frames, 1);
    // The one visible pixel with a margin of 1 makes a 3 by 3 picture with that pixel in the
    // middle, at index 4.
    EXPECT_EQ(drawn.image, RgbaImage(3, 3, {{}, {}, {}, {}, Rgba{9, 9, 9, 255}, {}, {}, {}, {}}));
    const auto body = *std::ranges::find(drawn.parts, 'b', &PlacedPart::part);
    // The pixel (2, 1) of the body lands on (1, 1), so the body's corner moves to (-1, 0); a
    // part's position may be negative after cropping.
    EXPECT_EQ(body.x, -1);
    EXPECT_EQ(body.y, 0);
    // Nothing drawn: the margin alone.
    std::vector<std::shared_ptr<const RgbaImage>> none(placed.size());
    // Null pictures count as nothing drawn, and a margin of 2 on each side leaves 4 by 4
    // transparent pixels.
    EXPECT_EQ(drawCreature(placed, none, 2).image, RgbaImage(4, 4));
}

TEST(AssemblyTest, DrawsTranslucentPixelsOverWhatIsBehind) {
    RgbaImage target(2, 1, {Rgba{0, 0, 255, 255}, Rgba{0, 0, 0, 0}});
    const RgbaImage source(2, 1, {Rgba{255, 0, 0, 128}, Rgba{255, 0, 0, 128}});
    drawOver(target, source, 0, 0);
    // At alpha 128 over opaque blue, red comes to 255 * 128 / 255 = 128 and blue to the remaining
    // 127. Over a fully transparent pixel the source is kept unchanged, alpha included.
    EXPECT_EQ(target.at(0, 0), (Rgba{128, 0, 127, 255}));
    EXPECT_EQ(target.at(1, 0), (Rgba{255, 0, 0, 128}));
    // Clipped where it leaves the target.
    drawOver(target, RgbaImage(3, 3, std::vector<Rgba>(9, Rgba{1, 2, 3, 255})), -2, -1);
    // Placed at (-2, -1), the 3 by 3 source covers columns -2 to 0, so it reaches only the first
    // of the target's two pixels.
    EXPECT_EQ(target.at(0, 0), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(target.at(1, 0), (Rgba{255, 0, 0, 128}));
}

}  // namespace
}  // namespace ovicraft::creature
