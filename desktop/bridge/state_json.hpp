#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "compile/compile_data.hpp"
#include "desktop/bridge/glyph_images.hpp"
#include "log/logger_color.hpp"
#include "state/dedur_state.hpp"
#include "state/f_action.hpp"

namespace ovicraft::desktop {

// The page's mirror of a state record: the record's fields (absent ones as null) plus
// what the page's components derive from it:
//   projectFolder, name, outputFile: string|null
//   breedSlot: {genus, breed}|null
//   defaultGenomeFile, motherGenomeFile, fatherGenomeFile: {filename, filepath}|null
//   genomeGenus: integer
//   maleGlyph, femaleGlyph: {kind: "sprite", filename, manual, path, frame}
//                           | {kind: "bitmap", filename, manual, image: id in `images`} | null
//   spriteFileCount: integer|null (null until a scan delivered the list)
//   availableSlots: [{genus, breed}]; missing: [string] (with glyphs required)
//   compiling: bool
// File names keep the leading ":" of an automatic name.
nlohmann::json stateToJson(const state::DedurState& state, bool compiling, GlyphImages& images);

// A compile event: {type, outputFile?, message?}.
nlohmann::json compileEventToJson(const state::CompileEggAction& action);

// One entry per age and gender: {age, gender, sprites, atts, shared, missingSprites, missingAtts}
// with the part letters as one-letter strings (shared: null when the entry has its own ATTs).
nlohmann::json statsToJson(const std::vector<compile::AgeGenderStats>& stats);

// A log line: {type: "log"|"info"|"warning"|"error", text, color: name|null, replace}.
nlohmann::json logLineToJson(std::string_view type, const std::string& text, std::optional<log::LoggerColor> color,
                             bool replace);

// The text of an event {"event": name, "data": data}: ASCII only, so that it can stand in
// a script as it is; bytes that are not UTF-8 (from file names) become U+FFFD.
std::string eventText(std::string_view name, const nlohmann::json& data);

// Any JSON value as ASCII-only text, with the same replacement.
std::string asciiJson(const nlohmann::json& value);

}  // namespace ovicraft::desktop
