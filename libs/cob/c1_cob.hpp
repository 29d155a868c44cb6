#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::cob {

// The largest picture side a C1 COB may give: what a sprite frame can hold.
inline constexpr std::uint32_t MAX_C1_PICTURE_SIDE = 0xFFFF;

// The picture of a C1 COB: one byte per pixel, an index into the C1 palette.
struct C1Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The second width field as stored: the width again, or 0 in some files.
    std::uint16_t widthField = 0;
    bytes::Bytes pixels;  // rows from the top (the file stores them from the bottom)

    bool operator==(const C1Picture&) const = default;
};

// A C1 COB, or an RCB, which has the same layout and whose install scripts remove the agent.
// Texts are the bytes as stored (Windows-1252 in practice), NULs and all.
struct C1Cob {
    std::uint16_t quantityAvailable = 0;
    std::uint32_t expiryMonth = 0;
    std::uint32_t expiryDay = 0;
    std::uint32_t expiryYear = 0;
    // Read as two 16-bit fields; some readers take the four bytes as one 32-bit quantity used,
    // which agrees whenever the flag is 0.
    std::uint16_t quantityUsed = 0;
    std::uint16_t sprinkle = 0;
    std::vector<std::string> objectScripts;
    std::vector<std::string> installScripts;
    C1Picture picture;
    std::string name;
    // Absent when the file ends after the name.
    std::optional<std::string> description;
    // What the file holds that was read past rather than refused.
    std::vector<std::string> warnings;

    bool operator==(const C1Cob&) const = default;
};

}  // namespace ovicraft::cob
