#pragma once

#include <filesystem>
#include <string>

namespace ovicraft::desktop::update::testing {

// A key pair made by the real minisign tool (no password) in `folder`.
struct MinisignKeyPair {
    std::filesystem::path secretKey;
    std::string publicKeyFile;  // the two-line file's text
    std::string setting;        // its Base64 text, as the update settings hold it
};

MinisignKeyPair makeMinisignKeyPair(const std::filesystem::path& folder);

// The .minisig text that minisign writes for `file` (prehashed, or the legacy form).
std::string minisignSign(const MinisignKeyPair& keys, const std::filesystem::path& file, bool legacy = false);

std::string base64(std::string_view data);

}  // namespace ovicraft::desktop::update::testing
