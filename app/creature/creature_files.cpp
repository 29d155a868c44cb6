/*
 * Turns a creature key and a pose into a drawn creature. assemble has partSources find and load
 * the two files of each part, lets placeParts choose frames and positions, then fetches the chosen
 * pictures for drawCreature. Parsed files stay in two maps keyed by path, so further poses of one
 * creature reuse them. The maps grow without any lock, which is why each thread needs an object of
 * its own.
 */
#include "creature/creature_files.hpp"

#include "bytes/byte_stream_reader.hpp"
#include "errors/exception.hpp"
#include "glyphs/sprite_glyph.hpp"
#include "sprites/sprite_reader.hpp"

namespace ovicraft::creature {

namespace {

std::string genderName(const CreatureKey& key) { return key.female ? "female" : "male"; }

std::string whose(const CreatureKey& key) {
    return "a " + genderName(key) + " of age " + std::to_string(key.age) + " in slot " + std::to_string(key.genus) +
           key.breed;
}

}  // namespace

CreatureFiles::CreatureFiles(std::shared_ptr<vfs::FileSystem> fs, const std::vector<std::string>& spritePaths,
                             const std::vector<std::string>& attPaths)
    : fs_(std::move(fs)), sprites_(indexPartFiles(spritePaths)), atts_(indexPartFiles(attPaths)) {}

// The reference stays good as further files are read, since std::map does not move its entries on
// insertion. A failed read stores nothing, so the next call for that path tries again.
const sprites::SpriteFrames& CreatureFiles::spriteFrames(const std::string& path) {
    if (const auto found = frames_.find(path); found != frames_.end()) return found->second;
    const auto type = glyphs::spriteTypeOfPath(path);
    if (!type) throw Exception(path + ": not a C16, S16, SPR or photo album file");
    try {
        auto frames = sprites::readSpriteFrames(*type, bytes::ByteStreamReader::create(fs_->read(path)),
                                                sprites::SpriteBlack::Transparent);
        return frames_.emplace(path, std::move(frames)).first->second;
    } catch (const Exception& e) {
        throw Exception(path + ": not a readable sprite file: " + e.what());
    }
}

const creatures::AttFile& CreatureFiles::attFile(const std::string& path) {
    if (const auto found = points_.find(path); found != points_.end()) return found->second;
    // Reading one byte past the limit is enough to tell a file of exactly the limit from a longer
    // one.
    const auto head = fs_->readHead(path, creatures::ATT_MAX_BYTES + 1);
    if (head.size > creatures::ATT_MAX_BYTES) {
        throw Exception(path + ": " + std::to_string(head.size) + " bytes; an ATT file has at most " +
                        std::to_string(creatures::ATT_MAX_BYTES));
    }
    return points_.emplace(path, creatures::parseAttFile(head.bytes, path)).first->second;
}

std::vector<PartSource> CreatureFiles::partSources(const CreatureKey& key) {
    std::vector<PartSource> sources;
    // The body first: a creature without one is told as that, not as its first missing part.
    for (const char part : PLACEMENT_ORDER) {
        // Sprite and ATT file are searched separately, so they may come from different ages: an
        // age 4 sprite can be paired with an age 3 ATT file when that is the nearest one.
        const auto sprite = findPartFile(part, key, sprites_);
        const auto att = findPartFile(part, key, atts_);
        const auto name = std::string(bodyPart(part).name);
        if (!sprite) throw Exception("no " + name + " sprite for " + whose(key) + " (nor of a younger age)");
        if (!att) throw Exception("no " + name + " ATT file for " + whose(key) + " (nor of a younger age)");
        PartSource source{.part = part, .sprite = *sprite, .att = *att};
        for (const auto& frame : spriteFrames(*sprite)) source.frames.push_back({frame->width(), frame->height()});
        source.points = attFile(*att);
        sources.push_back(std::move(source));
    }
    return sources;
}

AssembledCreature CreatureFiles::assemble(const CreatureKey& key, const Pose& pose, std::int32_t margin) {
    auto placed = placeParts(partSources(key), pose);
    std::vector<std::shared_ptr<const image::RgbaImage>> pictures;
    for (const auto& part : placed) {
        try {
            // partSources has already loaded these sprites, so this is a map lookup. The pictures
            // must keep the order of placed, because each belongs to the part at the same index.
            pictures.push_back(spriteFrames(part.sprite).at(part.frame)->image());
        } catch (const Exception& e) {
            throw Exception(part.sprite + ": frame " + std::to_string(part.frame) + ": " + e.what());
        }
    }
    return drawCreature(std::move(placed), pictures, margin);
}

}  // namespace ovicraft::creature
