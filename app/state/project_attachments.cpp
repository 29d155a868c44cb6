/*
 * Lists the files an egg would attach, the sprites first and then the ATT files.
 */
#include "state/project_attachments.hpp"

namespace ovicraft::state {

std::vector<std::string> projectAttachments(const DedurState& state) {
    if (!state.projectFolder || !state.spriteFiles) return {};
    auto files = state.breedSlot ? compile::filesOfSlot(*state.spriteFiles, *state.breedSlot) : *state.spriteFiles;
    // Absent ATT data adds nothing; the sprites still come back.
    if (const auto atts = state.attFiles()->getData()) files.insert(files.end(), atts->begin(), atts->end());
    return files;
}

}  // namespace ovicraft::state
