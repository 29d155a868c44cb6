/*
 * Checks how a pose string becomes a facing and an angle for each part, and how a pose becomes a
 * frame number. Parsing accepts 15 characters, or 16 with the last ignored, and its messages name
 * the character at fault. drawnFrame then starts from the base frame and adds offsets for
 * expression, closed eyes and pregnancy.
 */
#include "creature/pose.hpp"

#include <gtest/gtest.h>

#include "errors/exception.hpp"

namespace ovicraft::creature {
namespace {

TEST(PoseTest, ReadsTheFacingAndEachPartsAngle) {
    const auto pose = parsePoseString("301234012340123");
    EXPECT_EQ(pose.facing, Facing::Left);
    // Head, body, left thigh... in the order the string gives them.
    EXPECT_EQ(pose.angle('a'), 0);
    EXPECT_EQ(pose.angle('b'), 1);
    EXPECT_EQ(pose.angle('c'), 2);
    EXPECT_EQ(pose.angle('e'), 4);
    // Part n is the last, at character 15; reading one place early would give 2.
    EXPECT_EQ(pose.angle('n'), 3);
    EXPECT_EQ(parsePoseString("000000000000000").facing, Facing::Away);
    EXPECT_EQ(parsePoseString("100000000000000").facing, Facing::Towards);
    EXPECT_EQ(parsePoseString("200000000000000").facing, Facing::Right);
    // A genome's 16-character pose gene: the 16th is not the drawing's.
    EXPECT_EQ(parsePoseString("301234012340123X").angles, pose.angles);
}

TEST(PoseTest, RefusesWhatAPreviewCannotDraw) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"20000000000000", "14 characters"},
        {"20000000000000000", "17 characters"},
        {"?00000000000000", "the facing (character 1) is '?'"},
        {"400000000000000", "the facing (character 1) is '4'"},
        {"200000000000005", "the tail tip (character 15) is '5'"},
        {"2X0000000000000", "the head (character 2) is 'X'"},
        {"20!000000000000", "the body (character 3) is '!'"},
    };
    for (const auto& c : cases) {
        try {
            parsePoseString(c.text);
            // Without this, a string that parsed without a fault would pass unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(PoseTest, FrameNumbersFollowFacingAngleAndOffsets) {
    EXPECT_EQ(baseFrame(Facing::Right, 0), 0u);
    // Each facing has four frames: Left starts at 4, so angle 3 gives 7.
    EXPECT_EQ(baseFrame(Facing::Left, 3), 7u);
    EXPECT_EQ(baseFrame(Facing::Towards, 1), 9u);
    EXPECT_EQ(baseFrame(Facing::Away, 2), 14u);
    // This angle leaves the facing's own group: Away would give 12 to 15, but the frame is 10.
    EXPECT_EQ(baseFrame(Facing::Away, ANGLE_FACING_CAMERA), 10u);
    auto pose = standingPose(Facing::Away);
    pose.expression = 2;
    pose.pregnancy = 3;
    // The base is 12 + 1 = 13; the head takes only the expression's 64, the body only the
    // pregnancy's 48.
    EXPECT_EQ(drawnFrame('a', pose), 13u + 64);
    EXPECT_EQ(drawnFrame('b', pose), 13u + 48);
    EXPECT_EQ(drawnFrame('c', pose), 13u);
    pose.eyesClosed = true;
    EXPECT_EQ(drawnFrame('a', pose), 13u + 16 + 64);
}

}  // namespace
}  // namespace ovicraft::creature
