#pragma once

#include <string>

#include "errors/exception.hpp"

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

}  // namespace ovicraft::pray
