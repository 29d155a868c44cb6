#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "creature/pose.hpp"
#include "creatures/att_file.hpp"
#include "image/rgba_image.hpp"
#include "sprites/c16_check.hpp"

namespace ovicraft::creature {

// One part as found for a creature: its sprite's frame sizes and its ATT file's points.
struct PartSource {
    char part = 'b';
    std::string sprite;
    std::string att;
    std::vector<sprites::FrameSize> frames;
    creatures::AttFile points;
};

// Where a part is drawn: the frame of its sprite, the ATT line that placed it, and its
// top-left corner (relative to the body's until drawn, then in the picture).
struct PlacedPart {
    char part = 'b';
    std::string sprite;
    std::string att;
    std::size_t frame = 0;
    std::size_t attLine = 0;  // from 0: the base frame
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PlacedPart&) const = default;
};

// Places every part a to n (each given once in `parts`) for the pose: the body at the origin,
// each other part's point 0 on its parent's point. Back to front for the pose's facing.
// Throws Exception naming the file when a part is missing, its sprite lacks the frame or its
// ATT file the line or point the placing needs.
std::vector<PlacedPart> placeParts(const std::vector<PartSource>& parts, const Pose& pose);

struct AssembledCreature {
    image::RgbaImage image;
    std::vector<PlacedPart> parts;  // back to front, corners in the picture's pixels
};

// The largest assembled picture drawn, either way: far beyond any creature, small enough to hold.
inline constexpr std::int64_t MAX_CREATURE_SIDE = 8192;

// Draws the placed parts back to front (`frames[i]` is the picture of `placed[i]`'s frame)
// and crops the picture to the pixels drawn, `margin` transparent pixels around them; a part's
// corner may then lie outside the picture, where its frame is transparent. Throws
// Exception when ATT points spread the parts over more than MAX_CREATURE_SIDE pixels.
AssembledCreature drawCreature(std::vector<PlacedPart> placed,
                               const std::vector<std::shared_ptr<const image::RgbaImage>>& frames,
                               std::int32_t margin);

// Draws `source` over `target` with its top-left corner at (x, y), clipped to the target.
void drawOver(image::RgbaImage& target, const image::RgbaImage& source, std::int32_t x, std::int32_t y);

}  // namespace ovicraft::creature
