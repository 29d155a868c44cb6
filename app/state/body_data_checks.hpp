#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "creatures/att_file.hpp"
#include "sprites/c16_check.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::state {

// A fault in a slot's sprites and body data that the game meets only when it draws the
// creature. A warning, not a failure: the egg is still made unless the user asks otherwise.
struct BodyDataWarning {
    std::string path;
    std::size_t line = 0;  // in an ATT file, from 1; 0 when the whole file is meant
    std::size_t column = 0;
    std::string message;
    bool operator==(const BodyDataWarning&) const = default;
};

// ":LINE:COL" of a warning that has a place, else nothing: written after its path.
std::string placeText(const BodyDataWarning& warning);

// A sprite's frame sizes, nothing when it could not be read (what is not a sprite is told
// by the attachment check).
struct SpriteFrames {
    std::string path;
    std::optional<std::vector<sprites::FrameSize>> frames;
};

// An ATT file's points, nothing when it could not be read (told by the attachment check).
struct AttPoints {
    std::string path;
    std::optional<creatures::AttFile> att;
};

// The warnings for the body parts the game draws (a to n; the ears and hair of o to q belong to
// another game). Each sprite's points come from its own ATT file, else from the other gender's
// of the same part and age, which the game falls back to. Sprites first, in the order given.
std::vector<BodyDataWarning> judgeBodyData(const std::vector<SpriteFrames>& sprites,
                                           const std::vector<AttPoints>& atts);

// Reads the sprites' tables (from their heads where the tables fit) and the ATT files, then
// judges them.
std::vector<BodyDataWarning> bodyDataWarnings(vfs::FileSystem& fs, const std::vector<std::string>& spriteFiles,
                                              const std::vector<std::string>& attFiles,
                                              const std::stop_token& stop = {});

}  // namespace ovicraft::state
