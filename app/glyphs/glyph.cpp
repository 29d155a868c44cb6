/*
 * Passes each call on a Glyph to whichever kind of glyph it holds, so callers need not tell them
 * apart.
 */
#include "glyphs/glyph.hpp"

namespace ovicraft::glyphs {

const std::string& filename(const Glyph& glyph) {
    // Without the explicit return type the lambda would return a copy and the reference would
    // dangle. The result is valid only while the glyph lives unchanged.
    return std::visit([](const auto& g) -> const std::string& { return g.filename(); }, glyph);
}

bool manual(const Glyph& glyph) {
    return std::visit([](const auto& g) { return g.manual(); }, glyph);
}

std::optional<ImageRef> getBitmap32(const Glyph& glyph) {
    return std::visit([](const auto& g) { return g.getBitmap32(); }, glyph);
}

std::optional<bytes::Bytes> getGlyphData(const Glyph& glyph) {
    return std::visit([](const auto& g) { return g.getGlyphData(); }, glyph);
}

Glyph withName(const Glyph& glyph, std::string newName) {
    // std::visit needs one return type for both kinds, so each result is wrapped in a Glyph.
    return std::visit([&](const auto& g) -> Glyph { return g.withName(std::move(newName)); }, glyph);
}

}  // namespace ovicraft::glyphs
