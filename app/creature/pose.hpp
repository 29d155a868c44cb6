#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "creature/body_parts.hpp"

namespace ovicraft::creature {

inline constexpr int ANGLE_FACING_CAMERA = 4;
inline constexpr int EXPRESSION_COUNT = 6;

// What is drawn: a facing, each part's angle (0 to 3 within the facing, or 4 for the one
// frame that faces the camera), the head's expression and eyes, the body's pregnancy.
struct Pose {
    Facing facing = Facing::Right;
    std::array<int, PART_COUNT> angles{};  // by part letter a to n
    int expression = 0;                    // 0 to 5
    bool eyesClosed = false;
    int pregnancy = 0;  // 0 to 3

    int angle(char part) const { return angles.at(static_cast<std::size_t>(part - 'a')); }
};

// The pose a facing is shown in when no pose string is given: every part at angle 1, which
// keeps the head level rather than looking at the floor (angle 0) or the sky (angle 3).
Pose standingPose(Facing facing);

// A pose string of 15 characters: the facing ('0' away, '1' towards, '2' right, '3' left) and
// one angle '0' to '4' per part in POSE_ORDER; a 16th, as version-3 genomes store pose genes,
// is let be (the game reads only the first 15). The characters that follow a target or keep the
// previous pose ('?', '!', 'X') mean nothing without a creature in a world and are refused
// (Exception saying which character).
Pose parsePoseString(std::string_view text);

// The ATT line, and the base frame of the part's sprite, of a part at an angle in a facing.
std::size_t baseFrame(Facing facing, int angle);

// The frame drawn: the base frame, and for the head the expression and closed eyes, for the
// body the pregnancy stage.
std::size_t drawnFrame(char part, const Pose& pose);

}  // namespace ovicraft::creature
