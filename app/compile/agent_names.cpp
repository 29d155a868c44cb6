/*
 * Judges whether a name can be used inside an agent and, when it cannot, returns the reason as a
 * clause for an error message. File names pass through a chain of checks that stops at the first
 * problem, while egg names share only the control character, code page and length checks. Names
 * arrive as UTF-8, but their length is measured as Windows-1252. Nothing here throws on a bad name
 * by itself; the caller decides what a returned reason means.
 */
#include "compile/agent_names.hpp"

#include <algorithm>
#include <array>

#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"
#include "pray/pray_layout.hpp"
#include "text/hex_text.hpp"
#include "text/string_util.hpp"

namespace ovicraft::compile {

namespace {

constexpr std::string_view WINDOWS_FORBIDDEN = "<>:\"/\\|?*";

bool isControl(char c) {
    // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would pass
    // as below 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::string characterText(char32_t c) {
    const auto code = text::codePointName(c);
    if (c == bytes::REPLACEMENT_CHARACTER) return std::string("bytes that are not UTF-8 text (") + code + ")";
    std::string text = "\"";
    bytes::appendUtf8(text, c);
    return text + "\" (" + code + ")";
}

std::optional<std::string> codePageProblem(std::string_view name) {
    if (const auto outside = bytes::firstCharacterOutsideWindowsCP1252(name)) {
        return "Windows-1252, the game's encoding, cannot store " + characterText(*outside);
    }
    return std::nullopt;
}

std::optional<std::string> lengthProblem(std::string_view name) {
    // Counted after encoding, because "é" takes two bytes in UTF-8 but one in Windows-1252. Both
    // callers run codePageProblem first, so each character has an encoding by now.
    const auto length = bytes::encodeWindowsCP1252(name).size();
    if (length <= pray::MAX_BLOCK_NAME_LENGTH) return std::nullopt;
    return "it is " + std::to_string(length) + " characters long, and a PRAY block name holds at most " +
           std::to_string(pray::MAX_BLOCK_NAME_LENGTH);
}

}  // namespace

bool isReservedWindowsName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> WORDS = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    // Only the part before the first dot counts: "Con .tar.gz" becomes "con " here and "con" after
    // the trim.
    auto stem = text::toLowerAscii(name.substr(0, name.find('.')));
    stem = text::trim(stem, " ");
    if (std::find(WORDS.begin(), WORDS.end(), stem) != WORDS.end()) return true;
    if (!stem.starts_with("com") && !stem.starts_with("lpt")) return false;
    // The prefix test guarantees three characters. "com1" leaves "1" and is reserved; "com" leaves
    // nothing and "com10" leaves two digits, so neither is.
    const auto number = std::string_view(stem).substr(3);
    // A digit, or the superscripts one to three that Windows-1252 has.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00b9" ||
           number == "\u00b2" || number == "\u00b3";
}

std::optional<std::string> agentFileNameProblem(std::string_view name) {
    // Must come first: name.back() below is undefined on an empty name.
    if (name.empty()) return "it is empty";
    for (const char c : name) {
        if (isControl(c)) return std::string("it holds a control character");
        if (WINDOWS_FORBIDDEN.find(c) != std::string_view::npos) {
            return "it holds \"" + std::string(1, c) + "\", which Windows does not allow in a file name";
        }
    }
    if (auto problem = codePageProblem(name)) return problem;
    if (name.back() == '.' || name.back() == ' ') {
        return std::string("it ends with a ") + (name.back() == '.' ? "dot" : "space") +
               ", which Windows drops from a file name";
    }
    if (isReservedWindowsName(name)) {
        return "Windows keeps the name \"" + text::trim(std::string(name.substr(0, name.find('.'))), " ") +
               "\" for a device";
    }
    return lengthProblem(name);
}

// A block name is not a file name, so slashes, trailing dots and device names are accepted here.
std::optional<std::string> eggNameProblem(std::string_view name) {
    if (std::any_of(name.begin(), name.end(), isControl)) return std::string("it holds a control character");
    if (auto problem = codePageProblem(name)) return problem;
    return lengthProblem(name);
}

}  // namespace ovicraft::compile
