#include "state/auto_names_helper.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "bytes/windows_1252.hpp"
#include "bytes/windows_1252_case.hpp"
#include "compile/agent_names.hpp"
#include "creatures/breed_key.hpp"
#include "text/string_util.hpp"

namespace ovicraft::state {

namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Every run of characters that `inRun` accepts becomes one `replacement`.
template <class Predicate>
std::string replaceRuns(std::string_view text, Predicate inRun, char replacement) {
    std::string result;
    result.reserve(text.size());
    bool running = false;
    for (const char c : text) {
        if (inRun(c)) {
            if (!running) result += replacement;
            running = true;
        } else {
            result += c;
            running = false;
        }
    }
    return result;
}

bool keepsGlyphName(const std::string& name) { return !text::isBlank(name) && !name.starts_with(':'); }

bool keepsGenomeName(const std::string& name) {
    std::string_view stem = name;
    if (stem.ends_with(".gen")) stem.remove_suffix(4);
    return !text::isBlank(stem) && !name.starts_with(':');
}

// The built-in genome type a "resource:" path names ("resource:genomes/cfe.gen" gives "cfe"),
// as written in the path.
std::optional<std::string> genomeType(const std::string& filepath) {
    static constexpr std::string_view prefix = "resource:";
    // "{type}" + any one character + "gen" closes the path.
    if (filepath.size() < prefix.size() + 7) return std::nullopt;
    if (text::toLowerAscii(std::string_view(filepath).substr(0, prefix.size())) != prefix) return std::nullopt;
    const auto tail = std::string_view(filepath).substr(filepath.size() - 7);
    if (text::toLowerAscii(tail.substr(4)) != "gen") return std::nullopt;
    const auto type = tail.substr(0, 3);
    const auto lower = text::toLowerAscii(type);
    if (lower != "twb" && lower != "cfe" && lower != "tcb") return std::nullopt;
    return std::string(type);
}

// Whether the egg name already carries the genome type as a word of its own, such as
// "Spotted (CFE) Norn" or "Fire Ettin_TWB".
bool nameCarriesType(const std::string& eggName, const std::string& type) {
    static constexpr std::string_view before = "._- (";
    static constexpr std::string_view after = "._- )";
    const auto name = text::toLowerAscii(eggName);
    const auto needle = text::toLowerAscii(type);
    for (auto at = name.find(needle); at != std::string::npos; at = name.find(needle, at + 1)) {
        if (at > 0 && before.find(name[at - 1]) != std::string_view::npos) return true;
        const auto end = at + needle.size();
        if (end < name.size() && after.find(name[end]) != std::string_view::npos) return true;
    }
    return false;
}

// Besides the spaces and marks that part words, every character Windows refuses in a file name.
bool isGenomeNameSeparator(char c) {
    static constexpr std::string_view separators = "\\/:-_[]()$!*%#<>\"|?";
    const auto byte = static_cast<unsigned char>(c);
    return isWhiteSpace(c) || byte < 0x20 || byte == 0x7F || separators.find(c) != std::string_view::npos;
}

// A name whose first part Windows keeps for a device ("con.cfe.gen") gets "_" after that part.
std::string outsideDeviceNames(std::string name) {
    if (compile::isReservedWindowsName(name)) name.insert(std::min(name.find('.'), name.size()), "_");
    return name;
}

// The egg name without the first mention of the genus ("norn" or "norns").
std::string withoutGenusWord(const std::string& lowerName, const std::string& lowerGenus) {
    auto result = lowerName;
    const auto at = result.find(lowerGenus);
    if (at == std::string::npos) return result;
    auto length = lowerGenus.size();
    if (at + length < result.size() && result[at + length] == 's') ++length;
    result.erase(at, length);
    return result;
}

}  // namespace

std::string AutoNamesHelper::autoGlyphName(const std::string& eggName, bool male) {
    const auto lower = text::toLowerAscii(eggName);
    auto name = replaceRuns(
        lower, [](char c) { return isWhiteSpace(c) || c == ':' || c == '/' || c == '\\'; }, '_');
    // Bytes of non-ASCII letters become "_" one by one; the collapse below leaves one.
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'); }, '_');
    name += male ? "_male_glyph" : "_female_glyph";
    return ":" + replaceRuns(name, [](char c) { return c == '_'; }, '_');
}

std::string AutoNamesHelper::autoGenomeName(const std::string& eggName, std::int32_t genomeGenus,
                                            const std::string& genomeFilepath) {
    std::string suffix;
    if (const auto type = genomeType(genomeFilepath); type && !nameCarriesType(eggName, *type)) suffix = "." + *type;

    // Lower case as the game compares names; a character its code page lacks parts words.
    const auto lowerName = bytes::toLowerWindowsCP1252(bytes::replaceOutsideWindowsCP1252(eggName, '_'));
    std::string name;
    if (const auto genus = creatures::getGenusString(genomeGenus)) {
        name = *genus + "." + text::trim(withoutGenusWord(lowerName, text::toLowerAscii(*genus)));
    } else {
        name = lowerName;
    }
    name += text::trim(suffix) + ".gen";

    name = replaceRuns(name, isGenomeNameSeparator, '.');
    name = replaceRuns(name, [](char c) { return c == '.'; }, '.');
    return ":" + outsideDeviceNames(text::trim(bytes::toLowerWindowsCP1252(name), " ."));
}

DedurState AutoNamesHelper::updateAutoNames(DedurState state) {
    if (!state.name || text::isBlank(*state.name)) return state;
    const auto& eggName = *state.name;
    if (state.maleGlyph && !keepsGlyphName(glyphs::filename(*state.maleGlyph))) {
        state.maleGlyph = glyphs::withName(*state.maleGlyph, autoGlyphName(eggName, true));
    }
    if (state.femaleGlyph && !keepsGlyphName(glyphs::filename(*state.femaleGlyph))) {
        state.femaleGlyph = glyphs::withName(*state.femaleGlyph, autoGlyphName(eggName, false));
    }
    if (state.defaultGenomeFile && !keepsGenomeName(state.defaultGenomeFile->filename())) {
        state.defaultGenomeFile = state.defaultGenomeFile->withFilename(
            autoGenomeName(eggName, state.genomeGenus, state.defaultGenomeFile->filepath()));
    }
    return state;
}

}  // namespace ovicraft::state
