#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop/bridge/glyph_images.hpp"
#include "glyphs/glyph.hpp"
#include "glyphs/read_file.hpp"
#include "state/dedur_state.hpp"

namespace ovicraft::desktop {

// A glyph as the page sees it:
//   {kind: "sprite", filename, manual, path, frame}
//   {kind: "bitmap", filename, manual, image: the picture's id in `images` (null without one)}
nlohmann::json glyphToJson(const glyphs::Glyph& glyph, GlyphImages& images);

// Where a glyph the page describes gets what it is made of.
struct GlyphSources {
    // The current state: a sprite glyph shares the frame list of its glyph of the same sprite.
    const state::DedurState* state = nullptr;
    // Reads a sprite no glyph of the state has read.
    glyphs::ReadFile readFile;
    GlyphImages& images;
};

// The glyph a page's GLYPH object describes. Every field is checked (MalformedMessage,
// naming `command` + " glyph"); a picture id that no longer names a live picture is refused
// with "{command}: the glyph's picture is no longer loaded".
glyphs::Glyph glyphFromJson(const nlohmann::json& glyph, const std::string& command, const GlyphSources& sources);

// Pictures larger than this on a side are previewed scaled down to it, their shape kept.
inline constexpr std::int32_t PREVIEW_MAX_SIDE = 240;

// The page's preview of a glyph: {image: "data:image/png;base64,..." of getBitmap32 (see
// PREVIEW_MAX_SIDE), or null without one; frames: a sprite glyph's number of frames (null without a frame list), null
// for a bitmap glyph}. Reads and decodes the sprite on first use: blocking.
nlohmann::json glyphPreviewJson(const glyphs::Glyph& glyph);

// The state's glyph object (either gender) equal to `glyph`, so that its caches are used;
// otherwise `glyph` itself.
glyphs::Glyph stateGlyphOr(const state::DedurState* state, glyphs::Glyph glyph);

}  // namespace ovicraft::desktop
