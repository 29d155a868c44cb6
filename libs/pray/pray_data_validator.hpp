#pragma once

#include <vector>

#include "pray/attachment_source.hpp"
#include "pray/pray_data.hpp"
#include "pray/pray_validation_error.hpp"

namespace ovicraft::pray {

namespace PrayDataValidator {

// Every problem of the data, in this order: its own parse errors, the language, each
// block (duplicate agent names, duplicate tags, dependencies, scripts), then each inline
// file (blank names, files that `attachments` does not have). Warnings are included;
// their messages begin with "**WARN".
std::vector<PrayValidationError> validate(const PrayData& data, const AttachmentSource& attachments);

}  // namespace PrayDataValidator

}  // namespace ovicraft::pray
