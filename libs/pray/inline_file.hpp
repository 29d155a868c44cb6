#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pray/text_value.hpp"

namespace ovicraft::pray {

inline constexpr std::string_view FILE_BLOCK_TAG = "FILE";

// A file attached to the agent as a block of its own. `inputFileName` is what is read;
// the block is named after the last path component of `outputFileName`.
struct InlineFile {
    std::string blockTag{FILE_BLOCK_TAG};
    TextValue outputFileName;
    TextValue inputFileName;
    std::int32_t lineNumber = 0;
    std::int32_t startIndex = 0;
    std::int32_t endIndex = 0;

    bool operator==(const InlineFile&) const = default;
};

}  // namespace ovicraft::pray
