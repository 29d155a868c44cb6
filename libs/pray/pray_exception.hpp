#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "errors/exception.hpp"
#include "pray/pray_validation_error.hpp"

namespace ovicraft::pray {

// Failures of building, validating, writing and reading PRAY files.
class PrayException : public Exception {
public:
    using Exception::Exception;
};

class PrayInputException : public PrayException {
public:
    using PrayException::PrayException;
};

// A block type that is not exactly four characters long.
class InvalidTokenLengthException : public PrayException {
public:
    explicit InvalidTokenLengthException(const std::string& token)
        : PrayException("Invalid token '" + token + "' passed to Token() function") {}
};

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
