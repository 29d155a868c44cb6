/*
 * Builds a creature's picture in two stages. placeParts picks a frame for each part and chains the
 * parts together by their ATT points, parents first, with corners relative to the body. The caller
 * then supplies one picture per placed part, in the same order, and drawCreature shifts the parts
 * onto a canvas, paints them with drawOver, crops the result and moves the corners along with it.
 */
#include "creature/assembly.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "errors/exception.hpp"

namespace ovicraft::creature {

namespace {

// If a letter were given twice, the first entry would win.
const PartSource& sourceOf(const std::vector<PartSource>& parts, char part) {
    const auto found = std::ranges::find(parts, part, &PartSource::part);
    if (found == parts.end()) throw Exception("no " + std::string(bodyPart(part).name) + " to draw");
    return *found;
}

const creatures::AttPoint& pointOf(const PartSource& source, std::size_t line, int point) {
    const auto& lines = source.points.lines;
    if (line >= lines.size()) {
        throw Exception(source.att + ": no line " + std::to_string(line + 1) + " of points for frame " +
                        std::to_string(line) + " of the " + bodyPart(source.part).name + " (the file has " +
                        std::to_string(lines.size()) + ")");
    }
    const auto& points = lines[line].points;
    // The cast also catches a negative point, which turns into a huge number and fails the same
    // check.
    if (static_cast<std::size_t>(point) >= points.size()) {
        throw Exception(source.att + ":" + std::to_string(lines[line].number) + ": no point " + std::to_string(point) +
                        " to place the " + bodyPart(source.part).name + "'s " +
                        (source.part == 'b' ? "parts" : "child") + " (the line has " +
                        std::to_string(points.size()) + ")");
    }
    return points[static_cast<std::size_t>(point)];
}

}  // namespace

std::vector<PlacedPart> placeParts(const std::vector<PartSource>& parts, const Pose& pose) {
    std::array<std::optional<PlacedPart>, PART_COUNT> placed;
    const auto slot = [&](char part) -> std::optional<PlacedPart>& {
        return placed[static_cast<std::size_t>(part - 'a')];
    };
    for (const char part : PLACEMENT_ORDER) {
        const auto& source = sourceOf(parts, part);
        PlacedPart here{.part = part, .sprite = source.sprite, .att = source.att};
        // The points come from the base frame, while the picture comes from drawnFrame, so the two
        // indexes are kept apart and checked separately.
        here.attLine = baseFrame(pose.facing, pose.angle(part));
        here.frame = drawnFrame(part, pose);
        if (here.frame >= source.frames.size()) {
            throw Exception(source.sprite + ": no frame " + std::to_string(here.frame) + " for the " +
                            bodyPart(part).name + " (the sprite has " + std::to_string(source.frames.size()) + ")");
        }
        here.width = source.frames[here.frame].width;
        here.height = source.frames[here.frame].height;
        const auto& info = bodyPart(part);
        // The body has no parent and keeps the default corner (0, 0), from which all other corners
        // follow.
        if (info.parent) {
            const auto& parentSource = sourceOf(parts, *info.parent);
            // Already filled, because PLACEMENT_ORDER lists parents before children; another order
            // could dereference an empty slot.
            const auto& parent = *slot(*info.parent);
            const auto& joint = pointOf(parentSource, parent.attLine, info.parentPoint);
            const auto& own = pointOf(source, here.attLine, 0);
            // Puts the part's own point on the parent's joint. A parent at (10, 5) with its joint
            // at (20, 30) and an own point of (4, 6) gives 10 + 20 - 4 = 26 and 5 + 30 - 6 = 29.
            here.x = parent.x + joint.x - own.x;
            here.y = parent.y + joint.y - own.y;
        }
        slot(part) = here;
    }
    std::vector<PlacedPart> ordered;
    for (const char part : drawOrder(pose.facing)) ordered.push_back(*slot(part));
    return ordered;
}

void drawOver(image::RgbaImage& target, const image::RgbaImage& source, std::int32_t x, std::int32_t y) {
    // The limits are in source pixels. At x = -3, a source 10 wide on a target 5 wide gives left 3
    // and right min(10, 5 + 3) = 8, so columns 3 to 7 land on 0 to 4. With no overlap the loops do
    // not run.
    const auto left = std::max(0, -x);
    const auto top = std::max(0, -y);
    const auto right = std::min(source.width, target.width - x);
    const auto bottom = std::min(source.height, target.height - y);
    for (auto sy = top; sy < bottom; ++sy) {
        for (auto sx = left; sx < right; ++sx) {
            const auto& s = source.at(sx, sy);
            if (s.a == 0) continue;
            auto& d = target.at(x + sx, y + sy);
            if (s.a == 255 || d.a == 0) {
                d = s;
                continue;
            }
            // Straight-alpha "over": the sprites' few translucent pixels on what lies behind.
            const int a = s.a + d.a * (255 - s.a) / 255;
            const auto mix = [&](int sc, int dc) {
                return static_cast<std::uint8_t>((sc * s.a + dc * d.a * (255 - s.a) / 255) / a);
            };
            d = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), static_cast<std::uint8_t>(a)};
        }
    }
}

namespace {

struct Bounds {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;  // past the last column
    std::int32_t bottom = 0;
};

// The smallest rectangle holding every pixel that is not fully transparent; empty at (0, 0)
// when there is none.
Bounds drawnBounds(const image::RgbaImage& picture) {
    // Starts inside out, so that the first drawn pixel sets every side; a right of 0 at the end
    // means that nothing was drawn.
    Bounds bounds{picture.width, picture.height, 0, 0};
    for (std::int32_t y = 0; y < picture.height; ++y) {
        const auto* row = &picture.at(0, y);
        std::int32_t first = 0;
        while (first < picture.width && row[first].a == 0) ++first;
        if (first == picture.width) continue;
        // The scan back needs no limit, because the row is known to hold a drawn pixel.
        std::int32_t last = picture.width - 1;
        while (row[last].a == 0) --last;
        bounds.left = std::min(bounds.left, first);
        bounds.right = std::max(bounds.right, last + 1);
        bounds.top = std::min(bounds.top, y);
        bounds.bottom = y + 1;
    }
    if (bounds.right == 0) return {};
    return bounds;
}

}  // namespace

AssembledCreature drawCreature(std::vector<PlacedPart> placed,
                               const std::vector<std::shared_ptr<const image::RgbaImage>>& frames,
                               std::int32_t margin) {
    if (frames.size() != placed.size()) throw Exception("a picture is needed for every placed part");
    // The body stands at the origin, so the canvas always holds it.
    std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Summed in 64 bits, so that extreme points in a file cannot overflow before the size check
    // below.
    for (const auto& part : placed) {
        minX = std::min<std::int64_t>(minX, part.x);
        minY = std::min<std::int64_t>(minY, part.y);
        maxX = std::max<std::int64_t>(maxX, std::int64_t{part.x} + part.width);
        maxY = std::max<std::int64_t>(maxY, std::int64_t{part.y} + part.height);
    }
    const auto spanX = maxX - minX;
    const auto spanY = maxY - minY;
    // Checked before the canvas is allocated. The margin counts too: with a margin of 10 the parts
    // may span at most 8192 - 20 = 8172 pixels.
    if (spanX + 2 * std::int64_t{margin} > MAX_CREATURE_SIDE || spanY + 2 * std::int64_t{margin} > MAX_CREATURE_SIDE) {
        throw Exception("the parts' points spread the creature over " + std::to_string(spanX) + " by " +
                        std::to_string(spanY) + " pixels; at most " + std::to_string(MAX_CREATURE_SIDE) +
                        " either way are drawn");
    }
    image::RgbaImage canvas(static_cast<std::int32_t>(spanX), static_cast<std::int32_t>(spanY));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        auto& part = placed[i];
        part.x = static_cast<std::int32_t>(part.x - minX);
        part.y = static_cast<std::int32_t>(part.y - minY);
        // A part without a picture is not drawn but stays in the returned list.
        if (frames[i]) drawOver(canvas, *frames[i], part.x, part.y);
    }
    // Frames carry transparent borders: the picture keeps what was drawn and the margin.
    const auto bounds = drawnBounds(canvas);
    // When nothing was drawn the bounds are empty and the picture is just the margins, 2 * margin
    // each way.
    AssembledCreature out{image::RgbaImage(bounds.right - bounds.left + 2 * margin,
                                           bounds.bottom - bounds.top + 2 * margin),
                          {}};
    for (std::int32_t y = bounds.top; y < bounds.bottom; ++y) {
        std::copy_n(&canvas.at(bounds.left, y), bounds.right - bounds.left,
                    &out.image.at(margin, y - bounds.top + margin));
    }
    for (auto& part : placed) {
        // Follows the crop: with bounds.left 12 and margin 4, a corner at 10 moves to 2 and one at
        // 5 to -3, outside the picture.
        part.x += margin - bounds.left;
        part.y += margin - bounds.top;
    }
    out.parts = std::move(placed);
    return out;
}

}  // namespace ovicraft::creature
