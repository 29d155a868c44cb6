#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "creature/contact_sheet.hpp"
#include "creature/creature_files.hpp"
#include "creature/part_lookup.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::creature {

// What every creature of a contact sheet shares: the part files it is drawn from and the face
// it wears.
struct SheetSources {
    std::shared_ptr<vfs::FileSystem> fs;
    std::vector<std::string> spritePaths;
    std::vector<std::string> attPaths;
    int expression = 0;
    bool eyesClosed = false;
    std::int32_t margin = 0;
};

// The creature standing in the four facings, in ALL_FACINGS order, wearing the face given.
std::array<AssembledCreature, 4> assembleFacings(CreatureFiles& files, const CreatureKey& key, int expression,
                                                 bool eyesClosed, std::int32_t margin);

// One row per key, in the keys' order: the creature standing in the four facings, labelled by
// age and M or F. The rows are shared out over at most `threads` threads, each reading the
// files it needs itself; the first fault, in the keys' order, is thrown.
std::vector<SheetRow> assembleSheetRows(const SheetSources& sources, const std::vector<CreatureKey>& keys,
                                        unsigned threads);

}  // namespace ovicraft::creature
