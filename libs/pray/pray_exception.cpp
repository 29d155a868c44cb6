/*
 * Turns a failed validation into readable text; errors keep their stored order, and an empty list
 * leaves just the message.
 */
#include "pray/pray_exception.hpp"

namespace ovicraft::pray {

std::string PrayParseValidationFailException::formatted() const {
    std::string out = what();
    for (const auto& error : errors_) {
        const auto& base = errorBase(error);
        out += "\n\t- Line #" + std::to_string(base.lineNumber) + " - " + std::string(errorKindName(error)) + " - " +
               base.message;
    }
    return out;
}

}  // namespace ovicraft::pray
