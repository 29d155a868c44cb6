#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pray/pray_exception.hpp"
#include "pray/pray_validation_error.hpp"

namespace ovicraft::pray {

// Validation found errors; nothing was written.
class PrayParseValidationFailException : public PrayException {
public:
    PrayParseValidationFailException(const std::string& message, std::int32_t lineNumber,
                                     std::vector<PrayValidationError> errors)
        : PrayException(message), lineNumber_(lineNumber), errors_(std::move(errors)) {}

    std::int32_t lineNumber() const { return lineNumber_; }
    const std::vector<PrayValidationError>& errors() const { return errors_; }

    // The message, then one line per error: "\t- Line #{line} - {kind} - {message}".
    std::string formatted() const;

private:
    std::int32_t lineNumber_;
    std::vector<PrayValidationError> errors_;
};

}  // namespace ovicraft::pray
