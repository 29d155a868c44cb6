#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "pray/pray_layout.hpp"

namespace ovicraft::pray {

// A PRAY file as read back: every block as it stands in the file.
struct PrayFileIntTag {
    std::string name;
    std::int32_t value = 0;

    bool operator==(const PrayFileIntTag&) const = default;
};

struct PrayFileStringTag {
    std::string name;
    std::string value;

    bool operator==(const PrayFileStringTag&) const = default;
};

// Tags in the order the file holds them.
struct PrayFileTags {
    std::vector<PrayFileIntTag> intTags;
    std::vector<PrayFileStringTag> stringTags;

    bool operator==(const PrayFileTags&) const = default;
};

struct PrayFileBlock {
    std::string type;
    std::string name;
    std::uint32_t storedLength = 0;
    std::uint32_t uncompressedLength = 0;
    std::uint32_t flags = 0;
    bytes::Bytes data;                  // after decompression
    std::optional<PrayFileTags> tags;   // for tag blocks; absent for data blocks such as "FILE"

    bool compressed() const { return (flags & PRAY_BLOCK_COMPRESS_FLAG) != 0; }

    bool operator==(const PrayFileBlock&) const = default;
};

struct PrayFile {
    std::vector<PrayFileBlock> blocks;

    bool operator==(const PrayFile&) const = default;
};

}  // namespace ovicraft::pray
