/*
 * Works one character at a time and remembers only whether the next one begins a line; the start
 * of the text counts as such, since a caller may put it there.
 */
#include "cli_docs/roff_text.hpp"

namespace ovicraft::cli_docs {

std::string roffText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        switch (c) {
            case '\\': out += "\\e"; break;
            case '-': out += "\\-"; break;
            case '"': out += "\\(dq"; break;
            default: out += c; break;
        }
        lineStart = c == '\n';
    }
    return out;
}

}  // namespace ovicraft::cli_docs
