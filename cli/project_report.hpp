#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "cli/cli_session.hpp"
#include "compile/attachment_check.hpp"
#include "genome/breed_slot.hpp"
#include "state/body_data_checks.hpp"

namespace ovicraft::cli {

// Opens the project and settles its breed slot as the window would: the slot the project
// offers when it offers one, else the one asked for. Nothing when the project offers several
// and none was asked for. Fails when the project offers none, or not the one asked for.
std::optional<genome::BreedSlot> openProjectSlot(CliSession& session, const std::string& folder,
                                                 const std::optional<std::string>& requestedSlot,
                                                 const std::stop_token& stop = {}, bool followLinksOut = false);

// The project files, among the slot's sprites and ATT files (every sprite without a slot),
// whose links lead outside the project folder.
std::vector<std::string> linksLeavingProject(CliSession& session);

// Those files that are not what their names say, and why.
std::vector<compile::AttachmentProblem> unfitAttachments(CliSession& session, const std::stop_token& stop = {});

// The body-data warnings of the chosen slot's sprites and ATT files; none without a slot.
std::vector<state::BodyDataWarning> slotBodyDataWarnings(CliSession& session, const std::stop_token& stop = {});

// "PATH:LINE:COL: message" (the place only in an ATT file's line), the path escaped for a terminal.
std::string bodyDataWarningText(const state::BodyDataWarning& warning);

}  // namespace ovicraft::cli
