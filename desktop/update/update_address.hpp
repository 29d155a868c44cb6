#pragma once

#include <cstddef>
#include <string_view>

namespace ovicraft::desktop::update {

inline constexpr std::size_t MAX_ADDRESS_LENGTH = 4096;

// The rule for every address the update check fetches (the endpoint, redirections and the
// package): https:// to any host. Plain http:// is allowed only to this computer
// (127.0.0.1, ::1, localhost), where nothing travels over a network, so that tests and a
// developer can serve releases locally. UpdateException otherwise.
void checkUpdateAddress(std::string_view address);

}  // namespace ovicraft::desktop::update
