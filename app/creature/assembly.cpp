#include "creature/assembly.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "errors/exception.hpp"

namespace ovicraft::creature {

namespace {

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
        here.attLine = baseFrame(pose.facing, pose.angle(part));
        here.frame = drawnFrame(part, pose);
        if (here.frame >= source.frames.size()) {
            throw Exception(source.sprite + ": no frame " + std::to_string(here.frame) + " for the " +
                            bodyPart(part).name + " (the sprite has " + std::to_string(source.frames.size()) + ")");
        }
        here.width = source.frames[here.frame].width;
        here.height = source.frames[here.frame].height;
        const auto& info = bodyPart(part);
        if (info.parent) {
            const auto& parentSource = sourceOf(parts, *info.parent);
            const auto& parent = *slot(*info.parent);
            const auto& joint = pointOf(parentSource, parent.attLine, info.parentPoint);
            const auto& own = pointOf(source, here.attLine, 0);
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

AssembledCreature drawCreature(std::vector<PlacedPart> placed,
                               const std::vector<std::shared_ptr<const image::RgbaImage>>& frames,
                               std::int32_t margin) {
    if (frames.size() != placed.size()) throw Exception("a picture is needed for every placed part");
    // The body stands at the origin, so the picture always holds it.
    std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& part : placed) {
        minX = std::min<std::int64_t>(minX, part.x);
        minY = std::min<std::int64_t>(minY, part.y);
        maxX = std::max<std::int64_t>(maxX, std::int64_t{part.x} + part.width);
        maxY = std::max<std::int64_t>(maxY, std::int64_t{part.y} + part.height);
    }
    const auto spanX = maxX - minX + 2 * std::int64_t{margin};
    const auto spanY = maxY - minY + 2 * std::int64_t{margin};
    if (spanX > MAX_CREATURE_SIDE || spanY > MAX_CREATURE_SIDE) {
        throw Exception("the parts' points spread the creature over " + std::to_string(spanX) + " by " +
                        std::to_string(spanY) + " pixels; at most " + std::to_string(MAX_CREATURE_SIDE) +
                        " either way are drawn");
    }
    const auto width = static_cast<std::int32_t>(spanX);
    const auto height = static_cast<std::int32_t>(spanY);
    AssembledCreature out{image::RgbaImage(width, height), {}};
    for (std::size_t i = 0; i < placed.size(); ++i) {
        auto& part = placed[i];
        part.x = static_cast<std::int32_t>(part.x - minX + margin);
        part.y = static_cast<std::int32_t>(part.y - minY + margin);
        if (frames[i]) drawOver(out.image, *frames[i], part.x, part.y);
    }
    out.parts = std::move(placed);
    return out;
}

}  // namespace ovicraft::creature
