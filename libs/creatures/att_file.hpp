#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/bytes.hpp"
#include "errors/exception.hpp"

namespace ovicraft::creatures {

// The game reads at most 16 lines of at most 6 points from an ATT file; the rest is notes.
inline constexpr std::size_t ATT_MAX_LINES = 16;
inline constexpr std::size_t ATT_MAX_POINTS = 6;
// Far more than 16 lines of points and any notes a breed's files carry; refused unread above it.
inline constexpr std::size_t ATT_MAX_BYTES = std::size_t{256} * 1024;
// No frame is wider or taller than a sprite's 16-bit sizes.
inline constexpr std::int32_t ATT_MAX_NUMBER = 65535;

struct AttPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::size_t column = 0;  // of x, from 1, in bytes
    bool operator==(const AttPoint&) const = default;
};

// The points of one base frame of the part's sprite.
struct AttLine {
    std::size_t number = 0;  // in the file, from 1, blank lines counted
    std::vector<AttPoint> points;
    bool operator==(const AttLine&) const = default;
};

struct AttFile {
    std::vector<AttLine> lines;
    // What follows the points (the first line that is not one, or anything after the 16th),
    // trimmed: some files carry notes there.
    std::string notes;
    bool operator==(const AttFile&) const = default;
};

// A fault in an ATT file; what() is "FILE:LINE:COL: message".
class AttParseException : public Exception {
public:
    AttParseException(const std::string& file, std::size_t line, std::size_t column, const std::string& message);

    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }
    // The message without the file and place.
    const std::string& fault() const { return fault_; }

private:
    std::size_t line_;
    std::size_t column_;
    std::string fault_;
};

// Reads an ATT body-data file. Lines end in LF or CR LF; blank lines are skipped. A line
// whose first non-blank character is a digit (or a minus before one) holds points: unsigned
// decimal numbers separated by spaces or tabs, in x and y pairs, as many on every line as on
// the first. The first other line ends the points, as does the 16th line of them. `file`
// names the file in messages.
AttFile parseAttFile(bytes::ByteSpan data, std::string_view file);

}  // namespace ovicraft::creatures
