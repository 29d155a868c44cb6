#pragma once

#include <optional>
#include <string>

namespace ovicraft::host {

// One entry of a directory listing, from the host or from a file system above it.
struct DirEntry {
    std::string path;
    // What the listing learned on the way, when it could tell without further questions:
    // whether the entry is (or links to) a directory, and whether it is a symbolic link.
    // Absent: unknown, ask.
    std::optional<bool> isDirectory;
    std::optional<bool> isSymlink;
    // Whether it is (or links to) a regular file: not a folder, FIFO, device, socket or a
    // link that leads nowhere. Absent: unknown, ask.
    std::optional<bool> isRegularFile = std::nullopt;
    bool operator==(const DirEntry&) const = default;
};

}  // namespace ovicraft::host
