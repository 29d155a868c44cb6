/*
 * Runs parseAttFile for its verdict alone, with an empty file name because the message is rebuilt
 * from the exception's line, column and bare fault.
 */
#include "creatures/att_check.hpp"

#include "creatures/att_file.hpp"

namespace ovicraft::creatures {

std::optional<std::string> attProblem(bytes::ByteSpan file) {
    try {
        parseAttFile(file, "");
    } catch (const AttParseException& fault) {
        return "line " + std::to_string(fault.line()) + ", column " + std::to_string(fault.column()) + ": " +
               fault.fault();
    }
    return std::nullopt;
}

}  // namespace ovicraft::creatures
