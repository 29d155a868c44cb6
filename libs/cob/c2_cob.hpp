#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::cob {

// The types a dependency and an attached file give, as the game's installer reads them.
inline constexpr std::uint16_t C2_FILE_TYPE_IMAGE = 0;
inline constexpr std::uint16_t C2_FILE_TYPE_SOUND = 1;

struct C2Dependency {
    std::uint16_t type = 0;
    std::string name;

    bool operator==(const C2Dependency&) const = default;
};

// 16-bit 5-6-5 words (red in the top bits), rows from the top.
struct C2Thumbnail {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint16_t> pixels;

    bool operator==(const C2Thumbnail&) const = default;
};

// One `agnt` block. Texts are the bytes as stored (Windows-1252 in practice).
struct C2Agent {
    std::uint64_t offset = 0;  // of the block's header in the file
    std::uint16_t quantityRemaining = 0;
    std::uint32_t lastUsed = 0;  // a time value, kept raw
    std::uint32_t reuseInterval = 0;
    std::uint8_t expiryDay = 0;
    std::uint8_t expiryMonth = 0;
    std::uint16_t expiryYear = 0;
    std::array<std::uint8_t, 12> reserved{};
    std::string name;
    std::string description;
    std::string installScript;
    std::string removeScript;
    std::vector<std::string> eventScripts;
    std::vector<C2Dependency> dependencies;
    C2Thumbnail thumbnail;

    bool operator==(const C2Agent&) const = default;
};

// One `file` block: a file the agent installs.
struct C2File {
    std::uint64_t offset = 0;
    std::uint16_t type = 0;
    std::uint32_t reserved = 0;
    std::string name;
    bytes::Bytes data;

    bool operator==(const C2File&) const = default;
};

// One `auth` block.
struct C2Author {
    std::uint64_t offset = 0;
    std::uint8_t creationDay = 0;
    std::uint8_t creationMonth = 0;
    std::uint16_t creationYear = 0;
    std::uint8_t version = 0;
    std::uint8_t revision = 0;
    std::string name;
    std::string email;
    std::string url;
    std::string comments;

    bool operator==(const C2Author&) const = default;
};

struct C2Cob {
    std::vector<C2Agent> agents;
    std::vector<C2File> files;
    std::vector<C2Author> authors;
    // What the file holds that was read past rather than refused.
    std::vector<std::string> warnings;

    bool operator==(const C2Cob&) const = default;
};

}  // namespace ovicraft::cob
