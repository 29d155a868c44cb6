#pragma once

#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::cli {

// Reads a file named on the command line. The file is granted to the file-access scope
// exactly as a chooser would grant it, then read through the host's file service.
// Fails with an IOException naming the path.
bytes::Bytes readInputFile(const std::string& path);

// Writes a file named on the command line (created or replaced atomically).
void writeOutputFile(const std::string& path, bytes::ByteSpan data);

}  // namespace ovicraft::cli
