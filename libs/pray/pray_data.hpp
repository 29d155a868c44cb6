#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pray/inline_file.hpp"
#include "pray/pray_block.hpp"
#include "pray/pray_validation_error.hpp"
#include "pray/text_value.hpp"

namespace ovicraft::pray {

// A PRAY file before it is written: the tag blocks in file order, then the files that
// follow them as blocks of their own.
struct PrayData {
    std::optional<TextValue> language;
    std::string fullFilePath;  // the name validation errors are reported under
    std::vector<std::shared_ptr<const PrayBlock>> blocks;
    std::vector<InlineFile> inlineFiles;
    std::vector<std::string> joinedFiles;
    std::vector<PrayValidationError> parseErrors;
    bool unescape = false;

    // Language, blocks and inline files decide equality.
    bool operator==(const PrayData& other) const;
};

}  // namespace ovicraft::pray
