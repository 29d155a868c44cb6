/*
 * Builds poses, either the default one or one parsed from text, and turns a pose into frame
 * numbers. baseFrame combines facing and angle into the number that also picks the ATT line;
 * drawnFrame adds the offsets for the head and the body, which affect the sprite frame alone.
 */
#include "creature/pose.hpp"

#include "errors/exception.hpp"

namespace ovicraft::creature {

namespace {

constexpr std::size_t POSE_STRING_LENGTH = 1 + PART_COUNT;
constexpr std::size_t BASE_FRAMES = 16;
constexpr std::size_t CAMERA_FRAME = 10;
constexpr std::size_t EYES_CLOSED_OFFSET = 16;
constexpr std::size_t EXPRESSION_STRIDE = 32;

std::string shown(char c) {
    // The range starts after the space, so a space is shown as byte 32 rather than as an
    // empty-looking pair of quotes.
    if (c >= 0x21 && c < 0x7f) return std::string("'") + c + "'";
    return "byte " + std::to_string(static_cast<unsigned char>(c));
}

Facing facingOfCharacter(char c) {
    switch (c) {
        case '0': return Facing::Away;
        case '1': return Facing::Towards;
        case '2': return Facing::Right;
        case '3': return Facing::Left;
        default:
            throw Exception("pose string: the facing (character 1) is " + shown(c) +
                            "; it must be 0 (away), 1 (towards), 2 (right) or 3 (left)");
    }
}

}  // namespace

Pose standingPose(Facing facing) {
    Pose pose{.facing = facing};
    pose.angles.fill(1);
    return pose;
}

Pose parsePoseString(std::string_view text) {
    // A version-3 genome's pose genes carry a 16th character that the drawing never reads.
    if (text.size() != POSE_STRING_LENGTH && text.size() != POSE_STRING_LENGTH + 1) {
        throw Exception("pose string: " + std::to_string(text.size()) + " characters; it has " +
                        std::to_string(POSE_STRING_LENGTH) + ", a facing and one angle for each of the " +
                        std::to_string(PART_COUNT) + " parts (16 as a genome's pose gene gives it)");
    }
    Pose pose{.facing = facingOfCharacter(text[0])};
    for (std::size_t i = 0; i < PART_COUNT; ++i) {
        // Character 0 is the facing, so part i sits at i + 1, and the message says i + 2 because
        // it counts from one.
        const char c = text[i + 1];
        const char part = POSE_ORDER[i];
        if (c < '0' || c > '4') {
            throw Exception("pose string: the " + std::string(bodyPart(part).name) + " (character " +
                            std::to_string(i + 2) + ") is " + shown(c) + "; it must be an angle 0 to 4");
        }
        // The text runs in POSE_ORDER but angles is indexed by part letter, so the slot comes from
        // the letter and not from i.
        pose.angles[static_cast<std::size_t>(part - 'a')] = c - '0';
    }
    return pose;
}

std::size_t baseFrame(Facing facing, int angle) {
    // The camera frame is the same whatever the facing, so it must be settled before the sum
    // below, where angle 4 would run into the next facing's frames.
    if (angle == ANGLE_FACING_CAMERA) return CAMERA_FRAME;
    return static_cast<std::size_t>(facing) * 4 + static_cast<std::size_t>(angle);
}

std::size_t drawnFrame(char part, const Pose& pose) {
    const auto base = baseFrame(pose.facing, pose.angle(part));
    if (part == 'a') {
        // With base frame 10, closed eyes and expression 5 this gives 10 + 16 + 5 * 32 = 186.
        return base + (pose.eyesClosed ? EYES_CLOSED_OFFSET : 0) +
               static_cast<std::size_t>(pose.expression) * EXPRESSION_STRIDE;
    }
    if (part == 'b') return base + static_cast<std::size_t>(pose.pregnancy) * BASE_FRAMES;
    return base;
}

}  // namespace ovicraft::creature
