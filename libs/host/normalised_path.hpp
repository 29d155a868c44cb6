#pragma once

#include <string>
#include <string_view>

namespace ovicraft::host {

// The absolute, lexically normalised form of a path: relative paths are taken from the
// current directory, "." and empty components are dropped and ".." removes the
// component before it (never above the root). No link is followed.
std::string normalisedAbsolutePath(std::string_view path);

// True when `path` is `folder` or lies below it (both normalised).
bool isSameOrBelow(std::string_view path, std::string_view folder);

}  // namespace ovicraft::host
