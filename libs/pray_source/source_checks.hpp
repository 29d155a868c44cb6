#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pray_source/source_lexer.hpp"

namespace ovicraft::pray_source {

// A token as a message names it: "'word'", "the string \"…\"", "the end of the line/file".
std::string describe(const SourceToken& token, const std::string& end = "the end of the file");

// A word of digits, with a '-' before them or not.
bool isInteger(const std::string& word);

// An integer word as a tag's value; absent when outside the signed 32-bit range.
std::optional<std::int32_t> integerValue(const std::string& word);

// The fault of an integer word outside the signed 32-bit range.
std::string integerRangeFault(const std::string& word);

// The fault of a text a PRAY file cannot hold, named by `what` ("the tag name"), if it has one.
std::optional<std::string> windows1252Fault(std::string_view text, const std::string& what);

// The fault of a block name a PRAY block header cannot hold, if it has one.
std::optional<std::string> blockNameFault(std::string_view name);

}  // namespace ovicraft::pray_source
