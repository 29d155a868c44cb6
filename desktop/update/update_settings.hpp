#pragma once

#include <string>

namespace ovicraft::desktop::update {

// Where releases are announced and who signs them. An empty endpoint turns the check off:
// no request is made at all.
struct UpdateSettings {
    std::string endpoint;   // address of the JSON update manifest
    std::string publicKey;  // Base64 text of a minisign public-key file
    bool operator==(const UpdateSettings&) const = default;
};

// The settings this program was built with (the CMake cache variables
// OVICRAFT_UPDATE_ENDPOINT and OVICRAFT_UPDATE_PUBLIC_KEY).
UpdateSettings defaultUpdateSettings();

}  // namespace ovicraft::desktop::update
