#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include <nlohmann/json.hpp>

#include "compile/compile_data.hpp"
#include "state/dedur_state.hpp"

namespace ovicraft::desktop {

// The longest side of an assembled picture the dialog is sent: a creature is a few hundred
// pixels at most, so a larger one comes from stray ATT points and is told rather than encoded.
inline constexpr std::int32_t MAX_DIALOG_PICTURE_SIDE = 1024;
// The dialog's rows are the life stages 0 to 6, the ones a breed is drawn in.
inline constexpr std::int32_t DIALOG_AGES = 7;

// The assembled creature of each age and gender of `stats` that the dialog has a row for (ages
// below DIALOG_AGES, male or female, each once: at most 14), standing in the four facings, as
// PNG "data:" addresses:
// [{age, gender, facings: {right, left, towards, away}}], or {age, gender, error} for one that
// cannot be drawn. Nothing is read past a stop request (CancelledException).
nlohmann::json verificationCreatures(const state::DedurState& state,
                                     const std::vector<compile::AgeGenderStats>& stats, const std::stop_token& stop);

// The slot's body-data warnings, as `scan` tells them: [{path, line, column, message}]; none
// without a slot or sprites.
nlohmann::json verificationBodyData(const state::DedurState& state, const std::stop_token& stop);

}  // namespace ovicraft::desktop
