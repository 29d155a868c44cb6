#pragma once

#include <string>

#include "sprites/c16_check.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::compile {

// Judges a C16 file from its header and tables (sprites::c16HeadProblem), read in growing
// steps: a body part's tables take a few kilobytes, so the first step answers for nearly every
// sprite; a longer head (sprites::C16_HEAD_BYTES), then the whole file, which the host bounds as
// it bounds every read, only for tables that run past. Throws what the file system throws.
sprites::C16HeadVerdict c16FileVerdict(vfs::FileSystem& fs, const std::string& path);

}  // namespace ovicraft::compile
