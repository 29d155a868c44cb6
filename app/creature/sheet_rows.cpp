#include "creature/sheet_rows.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <thread>

namespace ovicraft::creature {

namespace {

SheetRow assembleRow(CreatureFiles& files, const SheetSources& sources, const CreatureKey& key) {
    return {std::to_string(key.age) + (key.female ? "F" : "M"),
            assembleFacings(files, key, sources.expression, sources.eyesClosed, sources.margin)};
}

// Rows first, last, first + stride...: dealt in turn, so that with two threads over rows
// ordered age by age, one draws the males and the other the females, and no sprite file is
// read twice.
void assembleEvery(const SheetSources& sources, const std::vector<CreatureKey>& keys, std::size_t first,
                   std::size_t stride, std::vector<std::optional<SheetRow>>& rows,
                   std::vector<std::exception_ptr>& faults) {
    CreatureFiles files(sources.fs, sources.spritePaths, sources.attPaths);
    for (auto i = first; i < keys.size(); i += stride) {
        try {
            rows[i] = assembleRow(files, sources, keys[i]);
        } catch (...) {
            faults[i] = std::current_exception();
            return;
        }
    }
}

}  // namespace

std::array<AssembledCreature, 4> assembleFacings(CreatureFiles& files, const CreatureKey& key, int expression,
                                                 bool eyesClosed, std::int32_t margin) {
    std::array<AssembledCreature, 4> facings;
    for (std::size_t column = 0; column < ALL_FACINGS.size(); ++column) {
        auto pose = standingPose(ALL_FACINGS[column]);
        pose.expression = expression;
        pose.eyesClosed = eyesClosed;
        facings[column] = files.assemble(key, pose, margin);
    }
    return facings;
}

std::vector<SheetRow> assembleSheetRows(const SheetSources& sources, const std::vector<CreatureKey>& keys,
                                        unsigned threads) {
    const auto workers = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(keys.size(), 1));
    std::vector<std::optional<SheetRow>> rows(keys.size());
    std::vector<std::exception_ptr> faults(keys.size());
    {
        std::vector<std::jthread> helpers;
        for (std::size_t w = 1; w < workers; ++w) {
            helpers.emplace_back([&, w] { assembleEvery(sources, keys, w, workers, rows, faults); });
        }
        assembleEvery(sources, keys, 0, workers, rows, faults);
    }
    // A worker stops at its first fault, so every row before the earliest fault was drawn:
    // the fault thrown is the one a single thread would have met first.
    std::vector<SheetRow> out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (faults[i]) std::rethrow_exception(faults[i]);
        out.push_back(std::move(*rows[i]));
    }
    return out;
}

}  // namespace ovicraft::creature
