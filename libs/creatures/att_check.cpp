#include "creatures/att_check.hpp"

#include <algorithm>
#include <string_view>

namespace ovicraft::creatures {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number an ATT file can hold: an optional minus and at most nine digits.
bool isWholeNumber(std::string_view token) {
    if (token.starts_with('-')) token.remove_prefix(1);
    if (token.empty() || token.size() > 9) return false;
    for (const char c : token) {
        if (!isDigit(c)) return false;
    }
    return true;
}

std::string lineText(std::size_t number) { return "line " + std::to_string(number); }

}  // namespace

std::optional<std::string> attProblem(bytes::ByteSpan file) {
    if (file.empty()) return "empty";
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    std::size_t lineNumber = 0;
    std::size_t numberLines = 0;
    std::size_t firstBlankAfterNumbers = 0;  // a blank line seen since the last line of numbers
    for (std::size_t start = 0; start < text.size();) {
        const auto end = std::min(text.find('\n', start), text.size());
        auto line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::size_t numbers = 0;
        for (std::size_t k = 0; k < line.size();) {
            if (isSpace(line[k])) {
                ++k;
                continue;
            }
            auto tokenEnd = k;
            while (tokenEnd < line.size() && !isSpace(line[tokenEnd])) ++tokenEnd;
            if (!isWholeNumber(line.substr(k, tokenEnd - k))) {
                return lineText(lineNumber) + " holds something other than whole numbers";
            }
            ++numbers;
            k = tokenEnd;
        }
        if (numbers == 0) {
            if (numberLines == 0) return lineText(lineNumber) + " is blank before any numbers";
            if (firstBlankAfterNumbers == 0) firstBlankAfterNumbers = lineNumber;
            continue;
        }
        if (firstBlankAfterNumbers != 0) return lineText(firstBlankAfterNumbers) + " is blank between lines of numbers";
        if (numbers % 2 != 0) {
            return lineText(lineNumber) + " holds " + std::to_string(numbers) + " numbers, not x and y pairs";
        }
        ++numberLines;
    }
    return std::nullopt;
}

}  // namespace ovicraft::creatures
