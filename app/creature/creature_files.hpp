#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "creature/assembly.hpp"
#include "creature/part_lookup.hpp"
#include "creatures/att_file.hpp"
#include "sprites/sprite_frame_async.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::creature {

// Reads a project's part files as the creatures drawn from them need them, each file once:
// the sprites' frames decoded only when drawn.
class CreatureFiles {
public:
    CreatureFiles(std::shared_ptr<vfs::FileSystem> fs, const std::vector<std::string>& spritePaths,
                  const std::vector<std::string>& attPaths);

    // The sprite and ATT file of every part a to n for the creature, found as the game finds
    // them. Throws Exception naming the part when either is missing, and the file's own fault
    // when one cannot be read.
    std::vector<PartSource> partSources(const CreatureKey& key);

    // Places and draws the creature in the pose, `margin` pixels around it.
    AssembledCreature assemble(const CreatureKey& key, const Pose& pose, std::int32_t margin);

    const PartFileIndex& sprites() const { return sprites_; }

private:
    const sprites::SpriteFrames& spriteFrames(const std::string& path);
    const creatures::AttFile& attFile(const std::string& path);

    std::shared_ptr<vfs::FileSystem> fs_;
    PartFileIndex sprites_;
    PartFileIndex atts_;
    std::map<std::string, sprites::SpriteFrames> frames_;
    std::map<std::string, creatures::AttFile> points_;
};

}  // namespace ovicraft::creature
