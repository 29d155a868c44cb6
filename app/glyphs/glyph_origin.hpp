#pragma once

namespace ovicraft::glyphs {

// Whether the user chose a glyph. Automatic glyphs are replaced or dropped when the project
// or the slot changes; manual ones stay.
enum class GlyphOrigin { Automatic, Manual };

}  // namespace ovicraft::glyphs
