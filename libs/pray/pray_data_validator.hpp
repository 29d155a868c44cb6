#pragma once

#include <vector>

#include "pray/pray_data.hpp"
#include "pray/pray_validation_error.hpp"
#include "pray/relative_file_system.hpp"

namespace ovicraft::pray {

namespace PrayDataValidator {

// Every problem of the data, in this order: its own parse errors, the language, each
// block (duplicate agent names, duplicate tags, dependencies, scripts), then each inline
// file (blank names, files that `files` cannot find). Warnings are included; their
// messages begin with "**WARN".
std::vector<PrayValidationError> validate(const PrayData& data, RelativeFileSystem& files);

}  // namespace PrayDataValidator

}  // namespace ovicraft::pray
