#include "cli/project_report.hpp"

#include <algorithm>

#include "compile/files_outside_project.hpp"

namespace ovicraft::cli {

std::optional<genome::BreedSlot> openProjectSlot(CliSession& session, const std::string& folder,
                                                 const std::optional<std::string>& requestedSlot) {
    const auto requested = requestedSlot ? std::optional(parseSlot(*requestedSlot)) : std::nullopt;
    session.openProject(folder);
    const auto slots = session.state()->getAvailableSlots();
    if (slots.empty()) throw Exception(folder + ": no body-part sprite files (such as a04a.c16) in this folder");
    if (requested) {
        if (std::ranges::find(slots, *requested) == slots.end()) {
            throw Exception(folder + ": the sprites offer no breed slot " + slotText(*requested) + "; they offer " +
                            slotList(slots));
        }
        session.dispatch(state::SetBreedSlotAction{*requested});
    }
    return session.state()->breedSlot;
}

std::vector<std::string> linksLeavingProject(CliSession& session) {
    const auto& state = *session.state();
    const auto fs = session.projectFiles().vfs();
    if (!fs || !state.projectFolder || !state.spriteFiles) return {};
    auto files = state.breedSlot ? compile::filesOfSlot(*state.spriteFiles, *state.breedSlot) : *state.spriteFiles;
    if (const auto atts = state.attFiles()->getData()) files.insert(files.end(), atts->begin(), atts->end());
    return compile::filesOutsideProject(*fs, *state.projectFolder, files);
}

}  // namespace ovicraft::cli
