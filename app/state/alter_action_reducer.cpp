#include "state/alter_action_reducer.hpp"

#include <string>

#include "errors/exception.hpp"
#include "state/auto_names_helper.hpp"
#include "state/head_glyph.hpp"
#include "state/overloaded.hpp"
#include "state/project_read_file.hpp"
#include "text/string_util.hpp"

namespace ovicraft::state {

namespace {

using MutableState = std::shared_ptr<DedurState>;

bool isAutomatic(const std::optional<glyphs::Glyph>& glyph) { return glyph && !glyphs::manual(*glyph); }

void dropAutomaticGlyphs(DedurState& state) {
    if (isAutomatic(state.maleGlyph)) state.maleGlyph.reset();
    if (isAutomatic(state.femaleGlyph)) state.femaleGlyph.reset();
}

std::optional<glyphs::Glyph> asGlyph(std::optional<glyphs::SpriteGlyph> glyph) {
    if (!glyph) return std::nullopt;
    return glyphs::Glyph(std::move(*glyph));
}

// The slot, and for a project with sprites the slot's head glyphs in place of absent or
// automatic ones.
void applyBreedSlot(DedurState& state, const genome::BreedSlot& slot) {
    state.breedSlot = slot;
    if (!state.projectFolder || !state.spriteFiles || state.spriteFiles->empty()) return;
    // Head glyphs read their sprite through the project file system of the moment, on first use.
    const auto readFile = projectReadFile(state.projectFiles);
    if (!state.maleGlyph || isAutomatic(state.maleGlyph)) {
        state.maleGlyph = asGlyph(headGlyph(*state.spriteFiles, slot, true, readFile));
    }
    if (!state.femaleGlyph || isAutomatic(state.femaleGlyph)) {
        state.femaleGlyph = asGlyph(headGlyph(*state.spriteFiles, slot, false, readFile));
    }
}

// A project that still offers the slot may hold other head sprites: automatic glyphs are made
// again from its files, keeping the automatic names they already had, as the names follow the
// egg's name and not the project.
void followProject(DedurState& state) {
    const auto nameOf = [](const std::optional<glyphs::Glyph>& glyph) {
        return isAutomatic(glyph) ? glyphs::filename(*glyph) : std::string();
    };
    const auto maleName = nameOf(state.maleGlyph);
    const auto femaleName = nameOf(state.femaleGlyph);
    applyBreedSlot(state, *state.breedSlot);
    if (isAutomatic(state.maleGlyph)) state.maleGlyph = glyphs::withName(*state.maleGlyph, maleName);
    if (isAutomatic(state.femaleGlyph)) state.femaleGlyph = glyphs::withName(*state.femaleGlyph, femaleName);
}

void applyProjectRoot(DedurState& state, const SetProjectRootAction& action) {
    state.projectFolder = action.path;
    const bool hasFolder = action.path && !text::isBlank(*action.path);
    state.spriteFiles = hasFolder ? action.spriteFiles : std::nullopt;
    if (!action.spriteFiles || action.spriteFiles->empty() || !isSlotOffered(*action.spriteFiles, state.breedSlot)) {
        state.breedSlot.reset();
        dropAutomaticGlyphs(state);
    }
    if (state.breedSlot) {
        followProject(state);
        return;
    }
    const auto slots = state.getAvailableSlots();
    if (slots.size() == 1) applyBreedSlot(state, slots.front());
}

void applyGenome(DedurState& state, const SetGenomeAction& action) {
    switch (action.gender) {
        case 0: state.defaultGenomeFile = action.genomeFile; break;
        case 1: state.fatherGenomeFile = action.genomeFile; break;
        case 2: state.motherGenomeFile = action.genomeFile; break;
        default: throw Exception("Invalid genome slot: " + std::to_string(action.gender) + "; Expected 0..2");
    }
}

void named(DedurState& state) { state = AutoNamesHelper::updateAutoNames(std::move(state)); }

}  // namespace

StatePtr alterActionReducer(const StatePtr& state, const FAction& action) {
    if (!isAlterAction(action)) return state;
    // A copy starts without the old record's worked-out values: they belong to the old fields.
    auto next = std::make_shared<DedurState>(*state);
    std::visit(Overloaded{
                   [&](const SetProjectRootAction& a) {
                       applyProjectRoot(*next, a);
                       named(*next);
                   },
                   [&](const SetOutputFileAction& a) { next->outputFile = a.path; },
                   [&](const SetNameAction& a) {
                       next->name = a.name;
                       named(*next);
                   },
                   [&](const SetGlyphAction& a) {
                       (a.male ? next->maleGlyph : next->femaleGlyph) = a.glyph;
                       // A glyph picked or renamed to nothing is named like the slot's own.
                       named(*next);
                   },
                   [&](const SetGenomeAction& a) {
                       applyGenome(*next, a);
                       named(*next);
                   },
                   [&](const SetBreedSlotAction& a) {
                       applyBreedSlot(*next, a.slot);
                       named(*next);
                   },
                   [&](const SetGenomeGenus& a) {
                       next->genomeGenus = a.genus;
                       named(*next);
                   },
                   [](const auto&) {},
               },
               action);
    return next;
}

}  // namespace ovicraft::state
