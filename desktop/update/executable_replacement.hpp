#pragma once

#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::desktop::update {

// The executable of this process, links resolved (from /proc/self/exe). UpdateException
// when it cannot be read or the file was already replaced or removed.
std::string runningExecutablePath();

// Refuses with an UpdateException unless this process may replace the file at `path`: a
// link is followed to the file it names, which must be a regular file, and both that file
// and its folder must be writable by the effective user.
void checkReplaceable(const std::string& path);

// Replaces the file at `path` (through links) by `contents` in one step: a temporary file
// beside it with the same permission bits gets every byte and is flushed to disk, then
// renamed over it. On any failure the file is left as it was (UpdateException).
void replaceExecutable(const std::string& path, bytes::ByteSpan contents);

}  // namespace ovicraft::desktop::update
