#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "desktop/update/minisign.hpp"
#include "desktop/update/release_version.hpp"

namespace ovicraft::desktop::update {

// The largest manifest read; anything longer is refused before it is parsed.
inline constexpr std::size_t MAX_MANIFEST_BYTES = 256 * 1024;

// One program of a release: where to download it, and its minisign signature.
struct UpdatePart {
    std::string url;  // obeys the same address rule as the endpoint
    MinisignSignature signature;
    bool operator==(const UpdatePart&) const = default;
};

// What the update endpoint answers, as JSON:
//   {"version": "1.2.3", "notes": "...", "url": "https://...", "signature": "<.minisig text>",
//    "window": {"url": "https://...", "signature": "<.minisig text>"}}
// The top-level "url" and "signature" are the command line `ovicraft`, "window" the window
// program; a release replaces both or neither. Other members are ignored, so later releases
// may add some.
struct UpdateManifest {
    ReleaseVersion version;
    std::string notes;
    std::string url;  // the command line
    MinisignSignature signature;
    UpdatePart window;
    bool operator==(const UpdateManifest&) const = default;
};

// UpdateException naming the member that is missing, of the wrong type or malformed.
UpdateManifest parseUpdateManifest(std::string_view json);

}  // namespace ovicraft::desktop::update
