#pragma once

#include <string>

#include "vfs/file_system.hpp"

namespace ovicraft::compile {

// The first bytes of a C16 file, enough to hold its header and every table when the file has
// them (`size` is the whole file's), for sprites::c16HeadProblem and c16FrameSizes. Read in
// growing steps: a body part's tables take a few kilobytes, so the first step answers for
// nearly every sprite; a longer head (sprites::C16_HEAD_BYTES), then the whole file, which the
// host bounds as it bounds every read, only for tables that run past. Throws what the file
// system throws.
vfs::FileHead readC16Tables(vfs::FileSystem& fs, const std::string& path);

}  // namespace ovicraft::compile
