#pragma once

#include <functional>
#include <optional>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::glyphs {

// How glyphs reach their source files: the whole file at a path, read through the project's
// file system. Answers nothing when there is no project file system; throws (an IOException
// as a rule) when the file cannot be read. An empty function also stands for "no project
// file system".
using ReadFile = std::function<std::optional<bytes::Bytes>(const std::string& path)>;

}  // namespace ovicraft::glyphs
