#pragma once

#include <optional>
#include <string>

#include "glyphs/bitmap_glyph.hpp"
#include "glyphs/read_file.hpp"

namespace ovicraft::glyphs {

// The glyph the user picks as a picture file: read through `readFile`, decoded by its
// leading bytes, named `filename` and marked manual. Nothing without a file system; an
// unreadable or undecodable file logs the error "Failed to load image at {file}; ..." and
// gives nothing, so the caller keeps its glyph.
std::optional<BitmapGlyph> loadBitmapGlyph(const std::string& file, std::string filename, const ReadFile& readFile);

}  // namespace ovicraft::glyphs
