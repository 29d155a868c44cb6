#pragma once

#include <nlohmann/json.hpp>

#include "desktop/bridge/page_glyph.hpp"
#include "state/f_action.hpp"

namespace ovicraft::desktop {

// The action a page message describes, {"type": name, ...fields}, for the actions the page
// may send: what the user changed or asked for, and the confirmation dialog's cancellation.
// Anything else (the events the core itself produces, unknown types, missing or mistyped
// fields) is refused with MalformedMessage.
//   SetProjectRootAction {path: string|null}
//   SetNameAction {name}
//   SetGlyphAction {male: bool, glyph: GLYPH|null} (GLYPH: see glyphFromJson, made from `glyphs`)
//   SetBreedSlotAction {slot: {genus: 0..3, breed: one letter}}
//   SetGenomeAction {gender: 0|1|2, genomeFile: {filename, filepath}|null}
//   SetGenomeGenus {genus: 0..3}
//   SetOutputFileAction {path: string|null}
//   RequestCompileAction {outputFile, time, allowOutside?: bool, asSlot?: {genus, breed}|null (the own
//     slot when absent or null)}
//   RequestCompileWithVerificationAction, RequestCompileCancelAction, RequestRefresh,
//   CompileEggCancelledAction {}
state::FAction pageActionFromJson(const nlohmann::json& action, const GlyphSources& glyphs);

}  // namespace ovicraft::desktop
