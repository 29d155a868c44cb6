/*
 * Warns about faults in a slot's part sprites and ATT files that spoil how the game draws the
 * creature. bodyDataWarnings reads the files whose names partStem accepts, then hands them to
 * judgeBodyData, which reads nothing itself and pairs the two lists by stem. Each sprite is judged
 * by its frames and by where its points fall, then each ATT file by its line and point counts and
 * by whether it has a sprite. A file that could not be read stays in its list without contents, so
 * it still counts as present when its partner is looked for.
 */
#include "state/body_data_checks.hpp"

#include <algorithm>
#include <map>

#include "compile/c16_file_verdict.hpp"
#include "creature/body_parts.hpp"
#include "errors/cancellation.hpp"
#include "errors/exception.hpp"
#include "paths/path_util.hpp"
#include "sprites/c16_check.hpp"
#include "text/string_util.hpp"

namespace ovicraft::state {

namespace {

constexpr std::size_t BASE_FRAMES = 16;  // 4 facings of 4 angles: one ATT line each

// "a04z": part, genus-and-gender digit, age, breed, all lower case; nothing for a part the
// game does not draw.
std::optional<std::string> partStem(const std::string& path) {
    const auto name = paths::PathUtil::getLastPathComponent(path).value_or(path);
    // Lower case comes first, so "A04Z.C16" and "a04z.att" share the stem "a04z" and find each
    // other in the maps.
    const auto stem = text::toLowerAscii(paths::PathUtil::getFileNameWithoutExtension(name).value_or(""));
    if (stem.size() != 4 || stem[0] < 'a' || stem[0] > 'n') return std::nullopt;
    // The second character must be 0 to 7: otherGenderStem moves it by 4 and has to land on
    // another digit of that range.
    if (stem[1] < '0' || stem[1] > '7' || stem[2] < '0' || stem[2] > '9') return std::nullopt;
    return stem;
}

// The two genders lie 4 apart in the second character: "a04z" gives "a44z", and "a44z" gives
// "a04z" back. Needs a stem that partStem accepted.
std::string otherGenderStem(std::string stem) {
    stem[1] = static_cast<char>(stem[1] < '4' ? stem[1] + 4 : stem[1] - 4);
    return stem;
}

std::string partName(char part) { return creature::bodyPart(part).name; }

std::string nameOf(const std::string& path) { return paths::PathUtil::getLastPathComponent(path).value_or(path); }

std::string sizeText(const sprites::FrameSize& size) {
    return std::to_string(size.width) + " by " + std::to_string(size.height) + " pixels";
}

// The frames the game draws from a part's sprite, and why that many.
std::pair<std::size_t, std::string> framesDrawn(char part) {
    // Each count is the product of the numbers in its text: 16 * 2 * 6 = 192, then 16 * 4 = 64 and
    // 4 * 4 = 16. Change both together, since the warning shows them side by side.
    if (part == 'a') return {192, "16 poses with eyes open and closed in 6 expressions"};
    if (part == 'b') return {64, "16 poses in 4 stages of pregnancy"};
    return {16, "4 angles in each of 4 facings"};
}

// Adds at most two warnings, both for the whole file: one for too few frames and one for sizes
// that differ. Frames beyond the number drawn are not reported.
void judgeFrames(const SpriteFrames& sprite, char part, std::vector<BodyDataWarning>& out) {
    const auto& frames = *sprite.frames;
    const auto [needed, why] = framesDrawn(part);
    if (frames.size() < needed) {
        out.push_back({sprite.path, 0, 0,
                       std::to_string(frames.size()) + " frames; the game draws a " + partName(part) + " from " +
                           std::to_string(needed) + " (" + why + ")"});
    }
    // A frame past the base ones is drawn with its base frame's ATT points, so it must be as large.
    std::size_t differing = 0;
    std::optional<std::size_t> first;
    // Stops at the shorter of what the file has and what the game draws. Frame 37 of a body is
    // compared with frame 37 % 16 = 5. A part drawn from 16 frames never enters the loop.
    for (std::size_t frame = BASE_FRAMES; frame < frames.size() && frame < needed; ++frame) {
        if (frames[frame] == frames[frame % BASE_FRAMES]) continue;
        ++differing;
        if (!first) first = frame;
    }
    // One warning covers the whole sprite: it gives the number of differing frames and shows the
    // sizes of the first one only.
    if (first) {
        const auto base = *first % BASE_FRAMES;
        out.push_back({sprite.path, 0, 0,
                       std::to_string(differing) + (differing == 1 ? " frame differs" : " frames differ") +
                           " in size from the base frame whose ATT points it shares: frame " + std::to_string(*first) +
                           " is " + sizeText(frames[*first]) + ", frame " + std::to_string(base) + " " +
                           sizeText(frames[base])});
    }
}

void judgeAtt(const AttPoints& att, char part, std::vector<BodyDataWarning>& out) {
    const auto& lines = att.att->lines;
    if (lines.size() != BASE_FRAMES) {
        out.push_back({att.path, 0, 0,
                       std::to_string(lines.size()) + " lines of points; the game reads " +
                           std::to_string(BASE_FRAMES) + ", one for each base frame of the " + partName(part)});
    }
    // The count is taken from the first line alone, and the warning points at that line. A body
    // needs exactly 6 points, while another part may have more than 2.
    const auto points = lines.front().points.size();
    if (part == 'b' && points != 6) {
        out.push_back({att.path, lines.front().number, 1,
                       std::to_string(points) +
                           " points on each line; a body has 6 (where the head, thighs, arms and tail hang)"});
    } else if (part != 'b' && points < 2) {
        out.push_back({att.path, lines.front().number, 1,
                       std::to_string(points) + " point on each line; a " + partName(part) +
                           " has at least 2 (the joint it hangs from and the one it carries)"});
    }
}

// Checks line N of the ATT file against frame N of the sprite, as far as both go. The sprite may
// be the other gender's, so one ATT file can be judged against two sprites.
void judgePointsInFrames(const AttPoints& att, const SpriteFrames& sprite, std::vector<BodyDataWarning>& out) {
    const auto& frames = *sprite.frames;
    const auto& lines = att.att->lines;
    for (std::size_t frame = 0; frame < lines.size() && frame < frames.size(); ++frame) {
        const auto& size = frames[frame];
        const auto& points = lines[frame].points;
        // Coordinates count from 0, so in a frame 40 pixels wide x = 39 is inside and x = 40 is
        // outside. Only the first such point of a line is reported, at its own column.
        const auto outside = std::ranges::find_if(
            points, [&](const creatures::AttPoint& p) { return p.x >= size.width || p.y >= size.height; });
        if (outside == points.end()) continue;
        out.push_back({att.path, lines[frame].number, outside->column,
                       "point " + std::to_string(outside - points.begin()) + " (" + std::to_string(outside->x) + ", " +
                           std::to_string(outside->y) + ") lies outside frame " + std::to_string(frame) + " of " +
                           nameOf(sprite.path) + " (" + sizeText(size) + ")"});
    }
}

}  // namespace

std::string placeText(const BodyDataWarning& warning) {
    if (warning.line == 0) return "";
    return ":" + std::to_string(warning.line) + ":" + std::to_string(warning.column);
}

std::vector<BodyDataWarning> judgeBodyData(const std::vector<SpriteFrames>& sprites,
                                           const std::vector<AttPoints>& atts) {
    // The maps point into the caller's vectors, which must stay unchanged while they are used.
    // emplace keeps the first file of a stem; a later one with the same stem is still judged below
    // but is not found as a partner.
    std::map<std::string, const SpriteFrames*> spriteByStem;
    for (const auto& sprite : sprites) {
        if (const auto stem = partStem(sprite.path)) spriteByStem.emplace(*stem, &sprite);
    }
    std::map<std::string, const AttPoints*> attByStem;
    for (const auto& att : atts) {
        if (const auto stem = partStem(att.path)) attByStem.emplace(*stem, &att);
    }
    const auto find = [](const auto& byStem, const std::string& stem) {
        const auto found = byStem.find(stem);
        return found == byStem.end() ? nullptr : found->second;
    };

    std::vector<BodyDataWarning> warnings;
    for (const auto& sprite : sprites) {
        const auto stem = partStem(sprite.path);
        if (!stem) continue;
        const char part = (*stem)[0];
        if (sprite.frames) judgeFrames(sprite, part, warnings);
        // The sprite's own ATT file wins. The other gender's is tried only when there is none, not
        // when the own one is unreadable.
        const auto* att = find(attByStem, *stem);
        if (att == nullptr) att = find(attByStem, otherGenderStem(*stem));
        if (att == nullptr) {
            warnings.push_back({sprite.path, 0, 0,
                                "no ATT file " + *stem + ".att (nor the other gender's " + otherGenderStem(*stem) +
                                    ".att): the game cannot place the " + partName(part)});
        } else if (att->att && sprite.frames) {
            judgePointsInFrames(*att, sprite, warnings);
        }
    }
    for (const auto& att : atts) {
        const auto stem = partStem(att.path);
        if (!stem) continue;
        if (att.att) judgeAtt(att, (*stem)[0], warnings);
        // An ATT file counts as used if either gender has the sprite, the mirror of the fallback
        // above.
        if (find(spriteByStem, *stem) == nullptr && find(spriteByStem, otherGenderStem(*stem)) == nullptr) {
            warnings.push_back({att.path, 0, 0,
                                "no sprite " + *stem + ".c16 (nor the other gender's " + otherGenderStem(*stem) +
                                    ".c16) whose frames these points place"});
        }
    }
    return warnings;
}

namespace {

// Gives nothing both for a verdict with a problem and for a failed read, so one bad sprite does
// not stop the checks on the rest.
std::optional<std::vector<sprites::FrameSize>> readFrameSizes(vfs::FileSystem& fs, const std::string& path) {
    try {
        auto verdict = compile::c16FileVerdict(fs, path);
        if (verdict.problem) return std::nullopt;
        return std::move(verdict.frames);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

std::optional<creatures::AttFile> readAtt(vfs::FileSystem& fs, const std::string& path) {
    try {
        // One byte past the limit is enough to tell a file that is too large from one that just
        // fits. The large one is dropped before parsing.
        const auto head = fs.readHead(path, creatures::ATT_MAX_BYTES + 1);
        if (head.size > creatures::ATT_MAX_BYTES) return std::nullopt;
        return creatures::parseAttFile(head.bytes, path);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Both lists are read in full before judging, because a partner may stand anywhere in the other
// list. Names that partStem refuses are skipped before any read. A stop request is looked at
// before each file and ends the work with an exception, so no partial list is returned.
std::vector<BodyDataWarning> bodyDataWarnings(vfs::FileSystem& fs, const std::vector<std::string>& spriteFiles,
                                              const std::vector<std::string>& attFiles, const std::stop_token& stop) {
    std::vector<SpriteFrames> sprites;
    for (const auto& path : spriteFiles) {
        throwIfCancelled(stop);
        if (partStem(path)) sprites.push_back({path, readFrameSizes(fs, path)});
    }
    std::vector<AttPoints> atts;
    for (const auto& path : attFiles) {
        throwIfCancelled(stop);
        if (partStem(path)) atts.push_back({path, readAtt(fs, path)});
    }
    return judgeBodyData(sprites, atts);
}

}  // namespace ovicraft::state
