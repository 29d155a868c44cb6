#include "state/head_glyph.hpp"

#include <string_view>

#include "text/string_util.hpp"

namespace ovicraft::state {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Every age digit a part name can hold, as the verification table counts them: a slot whose
// only sprites are of ages 8 or 9 still has a head to show.
bool isAgeDigit(char c) { return c >= '0' && c <= '9'; }

// The digit a genus number stands as in a file name; nothing for a number that is not one digit.
std::optional<char> digitOf(std::int32_t number) {
    if (number < 0 || number > 9) return std::nullopt;
    return static_cast<char>('0' + number);
}

// The four characters after a separator at the end of the path: "{sep}{part}{genus}{age}{breed}",
// optionally followed by any one character and "c16". Answers where the part letter is.
std::optional<std::size_t> keyStart(std::string_view path) {
    const auto endsWithKey = [&](std::size_t tail) -> std::optional<std::size_t> {
        if (path.size() < tail) return std::nullopt;
        const auto sep = path.size() - tail;
        if (!isSeparator(path[sep])) return std::nullopt;
        return sep + 1;
    };
    if (path.size() >= 3 && text::toLowerAscii(path.substr(path.size() - 3)) == "c16") {
        if (const auto start = endsWithKey(9)) return start;
    }
    return endsWithKey(5);
}

// Where a body-part name of the given genus digits and breed sits at the end of the path.
std::optional<std::size_t> partKeyOf(std::string_view path, char firstPart, char lastPart,
                                     std::optional<char> genusDigit, std::optional<char> otherGenusDigit, char breed) {
    const auto start = keyStart(path);
    if (!start) return std::nullopt;
    const char part = text::toLowerAscii(path[*start]);
    const char genus = path[*start + 1];
    const char age = path[*start + 2];
    const char breedChar = path[*start + 3];
    if (part < firstPart || part > lastPart) return std::nullopt;
    if (genus != genusDigit && genus != otherGenusDigit) return std::nullopt;
    if (!isAgeDigit(age)) return std::nullopt;
    if (text::toLowerAscii(breedChar) != text::toLowerAscii(breed)) return std::nullopt;
    return start;
}

// Best first: 4, 3, 2, then 5 and 6, then 1, then the rest.
int ageRank(char age) {
    switch (age) {
        case '4': return 0;
        case '3': return 1;
        case '2': return 2;
        case '5':
        case '6': return 3;
        case '1': return 4;
        default: return 5;
    }
}

}  // namespace

bool isSlotOffered(const std::vector<std::string>& spriteFiles, const std::optional<genome::BreedSlot>& slot) {
    if (!slot) return true;
    const auto male = digitOf(slot->genus);
    const auto female = digitOf(slot->genus + 4);
    for (const auto& path : spriteFiles) {
        if (partKeyOf(path, 'a', 'q', male, female, slot->breed)) return true;
    }
    return false;
}

std::optional<glyphs::SpriteGlyph> headGlyph(const std::vector<std::string>& spriteFiles, const genome::BreedSlot& slot,
                                             bool male, const glyphs::ReadFile& readFile) {
    const auto genusDigit = digitOf(male ? slot.genus : slot.genus + 4);
    const std::string* best = nullptr;
    int bestRank = 0;
    for (const auto& path : spriteFiles) {
        const auto start = partKeyOf(path, 'a', 'a', genusDigit, genusDigit, slot.breed);
        if (!start) continue;
        const int rank = ageRank(path[*start + 2]);
        if (best == nullptr || rank < bestRank) {
            best = &path;
            bestRank = rank;
        }
    }
    if (best == nullptr) return std::nullopt;
    return glyphs::SpriteGlyph("", *best, glyphs::DEFAULT_GLYPH_FRAME, glyphs::SpriteGlyph::getFrames(*best, readFile),
                               glyphs::GlyphOrigin::Automatic);
}

}  // namespace ovicraft::state
