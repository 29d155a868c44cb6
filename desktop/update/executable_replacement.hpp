#pragma once

#include <string>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::desktop::update {

// The executable of this process, links resolved (from /proc/self/exe). UpdateException
// when it cannot be read or the file was already replaced or removed.
std::string runningExecutablePath();

// Refuses with an UpdateException unless this process may replace the file at `path`: a
// link is followed to the file it names, which must be a regular file, and both that file
// and its folder must be writable by the effective user.
void checkReplaceable(const std::string& path);

// A program file and the bytes that replace it.
struct Replacement {
    std::string path;
    bytes::ByteSpan contents;
};

// Replaces every file (through links) by its contents together: each gets a temporary file
// beside it with the same permission bits, holding every byte and flushed to disk, and only
// then are they renamed over the old files. On any failure before the renames every file is
// left as it was (UpdateException).
void replaceExecutables(const std::vector<Replacement>& replacements);

}  // namespace ovicraft::desktop::update
