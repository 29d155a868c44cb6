/*
 * Opens a project for a command, settles its breed slot and gathers what is wrong with its files.
 * openProjectSlot must come first, because the other queries read the project files and the state
 * it leaves in the session. Without a file system, or without the state they need, they return an
 * empty list rather than fail.
 */
#include "cli/project_report.hpp"

#include <algorithm>

#include "compile/files_outside_project.hpp"
#include "state/project_attachments.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

std::optional<genome::BreedSlot> openProjectSlot(CliSession& session, const std::string& folder,
                                                 const std::optional<std::string>& requestedSlot,
                                                 const std::stop_token& stop, bool followLinksOut) {
    // Parsed before the project is opened, so a slot text that parseSlot refuses costs no folder
    // scan.
    const auto requested = requestedSlot ? std::optional(parseSlot(*requestedSlot)) : std::nullopt;
    session.openProject(folder, stop, followLinksOut);
    const auto slots = session.state()->getAvailableSlots();
    if (slots.empty()) throw Exception(folder + ": no body-part sprite files (such as a04a.c16) in this folder");
    if (requested) {
        if (std::ranges::find(slots, *requested) == slots.end()) {
            throw Exception(folder + ": the sprites offer no breed slot " + slotText(*requested) + "; they offer " +
                            slotList(slots));
        }
        // Goes through the state, so that later queries on this session see the chosen slot too.
        session.dispatch(state::SetBreedSlotAction{*requested});
    }
    // Without a request this is whatever opening the project settled on, possibly nothing.
    return session.state()->breedSlot;
}

std::vector<std::string> linksLeavingProject(CliSession& session) {
    const auto fs = session.projectFiles().vfs();
    const auto& folder = session.state()->projectFolder;
    if (!fs || !folder) return {};
    return compile::filesOutsideProject(*fs, *folder, state::projectAttachments(*session.state()));
}

std::vector<compile::AttachmentProblem> unfitAttachments(CliSession& session, const std::stop_token& stop) {
    const auto fs = session.projectFiles().vfs();
    if (!fs) return {};
    return compile::attachmentProblems(*fs, state::projectAttachments(*session.state()), stop);
}

std::vector<state::BodyDataWarning> slotBodyDataWarnings(CliSession& session, const std::stop_token& stop) {
    const auto fs = session.projectFiles().vfs();
    // The local pointer keeps the state record alive for the reference taken from it.
    const auto held = session.state();
    const auto& state = *held;
    if (!fs || !state.breedSlot || !state.spriteFiles) return {};
    const auto atts = state.attFiles()->getData();
    // When no ATT list is there, an empty one stands in, so the sprites are still checked.
    return state::bodyDataWarnings(*fs, compile::filesOfSlot(*state.spriteFiles, *state.breedSlot),
                                   atts.value_or(std::vector<std::string>{}), stop);
}

std::string bodyDataWarningText(const state::BodyDataWarning& warning) {
    return text::escapeNameForTerminal(warning.path) + state::placeText(warning) + ": " + warning.message;
}

}  // namespace ovicraft::cli
