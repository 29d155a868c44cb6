#pragma once

#include <string>
#include <vector>

#include "compile/compile_data.hpp"
#include "genome/breed_slot.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::state {

// The project's own files of `slot`: its sprites among `spriteFiles`, then its ATT files as the
// ATT listing finds them.
std::vector<std::string> slotFilesInProject(vfs::FileSystem& fs, const std::string& projectFolder,
                                            const std::vector<std::string>& spriteFiles,
                                            const genome::BreedSlot& slot);

// A breed compiled into another slot must find that slot free in its project: files of both
// in one folder are two breeds in one slot, and the egg would install over the other's files.
// MakePrayFileException naming them (by their path below the project folder); nothing for a
// compile into the breed's own slot. A target of another genus is refused too: a breed keeps
// its files' genus and moves only to another letter.
void refuseOccupiedTargetSlot(vfs::FileSystem& fs, const compile::CompileData& data);

}  // namespace ovicraft::state
