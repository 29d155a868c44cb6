/*
 * Draws the creatures and gathers the body-data warnings for the verification dialog, both as JSON
 * ready for the page. Both functions read through the project's file system, narrow the sprites to
 * the chosen slot, and answer an empty array when the files, the slot or the sprite list is
 * absent. Pictures travel inside the JSON as text, so a row needs no further request.
 */
#include "desktop/bridge/verification_creatures.hpp"

#include <set>
#include <utility>

#include "bytes/base64.hpp"
#include "creature/creature_files.hpp"
#include "creature/sheet_rows.hpp"
#include "errors/cancellation.hpp"
#include "image/image_codec.hpp"
#include "state/body_data_checks.hpp"
#include "text/string_util.hpp"

namespace ovicraft::desktop {

namespace {

using nlohmann::json;

constexpr std::int32_t MARGIN = 2;
// The gender codes as the statistics give them; entries with another code get no row.
constexpr std::int32_t MALE = 1;
constexpr std::int32_t FEMALE = 2;

std::string dataAddress(const image::RgbaImage& picture) {
    // Fast compression matters here: 14 rows with four facings each make up to 56 pictures in one
    // call.
    return "data:image/png;base64," + bytes::encodeBase64(image::encodePng(picture, image::PngCompression::Fast));
}

json facingsOf(creature::CreatureFiles& files, const creature::CreatureKey& key) {
    const auto standing = creature::assembleFacings(files, key, 0, false, MARGIN);
    json facings = json::object();
    // The index pairs each picture with its name, so assembleFacings must answer in the order of
    // ALL_FACINGS.
    for (std::size_t i = 0; i < standing.size(); ++i) {
        const auto facing = creature::facingName(creature::ALL_FACINGS[i]);
        const auto& picture = standing[i].image;
        // Checked before encoding: a side of 1024 passes, 1025 does not. The throw gives up the
        // whole creature, facings already encoded included, and its text becomes the row's error.
        if (picture.width > MAX_DIALOG_PICTURE_SIDE || picture.height > MAX_DIALOG_PICTURE_SIDE) {
            throw Exception("the creature facing " + std::string(facing) + " spreads over " +
                            std::to_string(picture.width) + "×" + std::to_string(picture.height) +
                            " pixels: its ATT points place parts far apart");
        }
        facings[std::string(facing)] = dataAddress(picture);
    }
    return facings;
}

}  // namespace

json verificationCreatures(const state::DedurState& state, const std::vector<compile::AgeGenderStats>& stats,
                           const std::stop_token& stop) {
    json rows = json::array();
    const auto fs = state.projectFiles ? state.projectFiles->vfs() : nullptr;
    if (!fs || !state.breedSlot || !state.spriteFiles) return rows;
    const auto& slot = *state.breedSlot;
    // Without a loaded list of ATT files the work goes on with an empty one.
    const auto atts = state.attFiles()->getData().value_or(std::vector<std::string>{});
    creature::CreatureFiles files(fs, compile::filesOfSlot(*state.spriteFiles, slot), atts);
    std::set<std::pair<std::int32_t, std::int32_t>> drawn;
    for (const auto& entry : stats) {
        // Stands outside the try below, so a cancellation leaves the function instead of turning
        // into a row's error.
        throwIfCancelled(stop);
        const bool shown = entry.age >= 0 && entry.age < DIALOG_AGES && (entry.gender == MALE || entry.gender == FEMALE);
        // A repeated age and gender fails to enter the set and is skipped, so the first entry
        // wins.
        if (!shown || !drawn.emplace(entry.age, entry.gender).second) continue;
        json row{{"age", entry.age}, {"gender", entry.gender}};
        const creature::CreatureKey key{.genus = slot.genus, .breed = text::toLowerAscii(slot.breed),
                                        .age = entry.age, .female = entry.gender == FEMALE};
        // A creature that cannot be drawn is told in its row; the others are still shown.
        try {
            // The right side is evaluated first, so a throw leaves no "facings" key behind.
            row["facings"] = facingsOf(files, key);
        } catch (const Exception& e) {
            row["error"] = e.what();
        } catch (const std::exception&) {
            row["error"] = "this creature could not be drawn";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

json verificationBodyData(const state::DedurState& state, const std::stop_token& stop) {
    json warnings = json::array();
    const auto fs = state.projectFiles ? state.projectFiles->vfs() : nullptr;
    if (!fs || !state.breedSlot || !state.spriteFiles) return warnings;
    const auto atts = state.attFiles()->getData().value_or(std::vector<std::string>{});
    for (const auto& warning :
         state::bodyDataWarnings(*fs, compile::filesOfSlot(*state.spriteFiles, *state.breedSlot), atts, stop)) {
        warnings.push_back(
            {{"path", warning.path}, {"line", warning.line}, {"column", warning.column}, {"message", warning.message}});
    }
    return warnings;
}

}  // namespace ovicraft::desktop
