/*
 * Parses ATT text into lines of x and y points and the notes after them. parseAttFile checks the
 * size and hands the text to Reader, whose read() takes line after line through readLine() until a
 * line does not start with a number or the line limit is reached; the rest becomes the notes.
 * Every line of points must hold as many as the first. Faults leave as an AttParseException with a
 * line and column counted from 1, columns in bytes.
 */
#include "creatures/att_file.hpp"

#include <algorithm>

namespace ovicraft::creatures {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string shownChar(char c) {
    // Without the unsigned type, a byte from 0x80 up could be negative and index outside HEX. A
    // letter x is shown in quotes, a tab as byte 0x09.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7f) return std::string("'") + c + "'";
    static constexpr char HEX[] = "0123456789ABCDEF";
    return std::string("byte 0x") + HEX[byte >> 4] + HEX[byte & 0xf];
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return isSpace(c) || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string pointsText(std::size_t count) { return std::to_string(count) + (count == 1 ? " point" : " points"); }

class Reader {
public:
    Reader(std::string_view text, std::string_view file) : text_(text), file_(file) {}

    AttFile read() {
        AttFile att;
        std::size_t lineNumber = 0;
        std::size_t start = 0;
        // Blank lines do not count towards ATT_MAX_LINES, but they do advance lineNumber. Once the
        // limit is reached, whatever is left is taken as notes, even if it starts with a digit.
        for (; start < text_.size() && att.lines.size() < ATT_MAX_LINES;) {
            // A last line without a newline ends at the text's size; start then moves past it, and
            // the check before the notes keeps substr from being called there.
            const auto end = std::min(text_.find('\n', start), text_.size());
            auto line = text_.substr(start, end - start);
            if (line.ends_with('\r')) line.remove_suffix(1);
            ++lineNumber;
            const auto first = std::ranges::find_if_not(line, isSpace);
            if (first == line.end()) {
                start = end + 1;
                continue;
            }
            // A minus before a digit is told as a negative number, not taken for the notes.
            const bool negative = *first == '-' && first + 1 != line.end() && isDigit(first[1]);
            if (!isDigit(*first) && !negative) {
                if (att.lines.empty()) {
                    fail(lineNumber, static_cast<std::size_t>(first - line.begin()),
                         "expected a number, found " + shownChar(*first) + "; an ATT file starts with lines of points");
                }
                // Leaves start at the head of this line, so the notes include it.
                break;
            }
            // The first line is passed as the measure for later ones; readLine is done with the
            // pointer before push_back runs.
            att.lines.push_back(readLine(line, lineNumber, att.lines.empty() ? nullptr : &att.lines.front()));
            start = end + 1;
        }
        if (att.lines.empty()) fail(1, 0, "empty: no lines of points");
        if (start < text_.size()) {
            const auto rest = text_.substr(start);
            // Searched before trimming, so that the offset still counts from the start of the
            // file. NULs within lines of points are caught by readLine.
            if (const auto nul = rest.find('\0'); nul != std::string_view::npos) failAtOffset(start + nul);
            att.notes = std::string(trimmed(rest));
        }
        return att;
    }

private:
    [[noreturn]] void fail(std::size_t line, std::size_t index, const std::string& message) const {
        throw AttParseException(std::string(file_), line, index + 1, message);
    }

    // A NUL in the notes, placed by counting the lines before it.
    [[noreturn]] void failAtOffset(std::size_t offset) const {
        const auto before = text_.substr(0, offset);
        const auto line = static_cast<std::size_t>(std::ranges::count(before, '\n')) + 1;
        const auto lineStart = before.find_last_of('\n');
        const auto index = lineStart == std::string_view::npos ? offset : offset - lineStart - 1;
        fail(line, index, "a NUL byte; an ATT file is text");
    }

    AttLine readLine(std::string_view line, std::size_t lineNumber, const AttLine* firstLine) const {
        std::vector<std::int32_t> numbers;
        std::vector<std::size_t> columns;
        std::size_t k = 0;
        for (;;) {
            while (k < line.size() && isSpace(line[k])) ++k;
            if (k == line.size()) break;
            // Checked when a further number begins, so blanks after a full line do no harm.
            if (numbers.size() == 2 * ATT_MAX_POINTS) {
                fail(lineNumber, k, "a " + std::to_string(numbers.size() + 1) + "th number; a line holds at most " +
                                        pointsText(ATT_MAX_POINTS));
            }
            const auto tokenStart = k;
            std::int64_t value = 0;
            for (; k < line.size() && !isSpace(line[k]); ++k) {
                const char c = line[k];
                if (c == '-' && k == tokenStart) fail(lineNumber, k, "a negative number; points lie within their frame");
                if (c == '\0') fail(lineNumber, k, "a NUL byte; an ATT file is text");
                if (!isDigit(c)) fail(lineNumber, k, "expected a digit, found " + shownChar(c));
                value = value * 10 + (c - '0');
                // Checked after each digit, so a long run of digits stops here before value can
                // overflow, and the fault points at the start of the number.
                if (value > ATT_MAX_NUMBER) {
                    fail(lineNumber, tokenStart,
                         "a number larger than any frame (at most " + std::to_string(ATT_MAX_NUMBER) + ")");
                }
            }
            numbers.push_back(static_cast<std::int32_t>(value));
            columns.push_back(tokenStart);
        }
        // An odd count means at least one number, so back() is valid. "1 2 3" fails at column 5,
        // on the number without a partner.
        if (numbers.size() % 2 != 0) {
            fail(lineNumber, columns.back(), std::to_string(numbers.size()) + " numbers, not x and y pairs");
        }
        AttLine parsed{lineNumber, {}};
        for (std::size_t i = 0; i < numbers.size(); i += 2) {
            // Each point keeps the column of its x: in "10 20 30 40" the second point is 30, 40 at
            // column 7.
            parsed.points.push_back({numbers[i], numbers[i + 1], columns[i] + 1});
        }
        if (firstLine != nullptr && parsed.points.size() != firstLine->points.size()) {
            // With too many points the fault lies on the first extra x, with too few just after
            // the last number. If the first line has 2 points, "1 2 3 4 5 6" fails at column 9 and
            // "1 2" at column 4.
            const auto where = parsed.points.size() > firstLine->points.size()
                                   ? columns[2 * firstLine->points.size()]
                                   : line.find_last_not_of(" \t") + 1;
            fail(lineNumber, where,
                 pointsText(parsed.points.size()) + " where line " + std::to_string(firstLine->number) +
                     ", the first, holds " + std::to_string(firstLine->points.size()));
        }
        return parsed;
    }

    std::string_view text_;
    std::string_view file_;
};

}  // namespace

// The full message carries the place, while fault_ keeps the bare text for callers such as
// attProblem that word the place themselves.
AttParseException::AttParseException(const std::string& file, std::size_t line, std::size_t column,
                                     const std::string& message)
    : Exception(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message),
      line_(line),
      column_(column),
      fault_(message) {}

AttFile parseAttFile(bytes::ByteSpan data, std::string_view file) {
    if (data.size() > ATT_MAX_BYTES) {
        throw AttParseException(std::string(file), 1, 1,
                                std::to_string(data.size()) + " bytes, more than an ATT file holds (at most " +
                                    std::to_string(ATT_MAX_BYTES) + ")");
    }
    // A view, not a copy: data has to last only until read() returns, as the notes are copied into
    // their own string.
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    return Reader(text, file).read();
}

}  // namespace ovicraft::creatures
