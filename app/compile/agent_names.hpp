#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::compile {

// Players install eggs on Windows, and the game stores names in Windows-1252: every name an
// agent gives a file must be one that Windows can create and that code page can store.

// Whether Windows keeps the name for a device: CON, PRN, AUX, NUL, COM0-9, LPT0-9 (also with
// a superscript digit), CONIN$ and CONOUT$, in any case, whatever follows a first dot and
// with spaces before it.
bool isReservedWindowsName(std::string_view name);

// Why a file in an agent cannot have this name, as a clause such as `it holds "<"`, or
// nothing when it can: empty, characters Windows refuses (< > : " / \ | ? * and controls),
// characters Windows-1252 lacks, a trailing dot or space, a device name, or longer than a
// PRAY block name.
std::optional<std::string> agentFileNameProblem(std::string_view name);

// Why the egg's name cannot name its EGGS block, or nothing when it can: characters
// Windows-1252 lacks, control characters, or longer than a PRAY block name.
std::optional<std::string> eggNameProblem(std::string_view name);

}  // namespace ovicraft::compile
