/*
 * Parses body-part file names into keys, turns keys back into three-character codes, and compares
 * keys in which an absent field matches anything. Parsing fills genus, gender, ageGroup and breed
 * together or returns nothing; the copy methods then replace or clear one field, which is how a
 * full key becomes a wild card. A key with any of those four cleared no longer has a code.
 */
#include "creatures/breed_key.hpp"

#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::creatures {

namespace {

bool isBreedCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// An absent value on either side counts as no difference, which is what makes it a wild card.
template <class T>
bool fieldsDiffer(const std::optional<T>& a, const std::optional<T>& b) {
    return a && b && *a != *b;
}

}  // namespace

std::optional<BreedKey> BreedKey::fromFileName(std::string_view fileName) {
    const auto stem = paths::PathUtil::getFileNameWithoutExtension(fileName);
    if (!stem) return std::nullopt;
    const auto name = text::toLowerAscii(*stem);
    if (name.size() != 4) return std::nullopt;
    const char part = name[0];
    const char genusGender = name[1];
    const char age = name[2];
    const char breed = name[3];
    if (part < 'a' || part > 'q') return std::nullopt;
    if (genusGender < '0' || genusGender > '7') return std::nullopt;
    if (age < '0' || age > '9') return std::nullopt;
    if (!isBreedCharacter(breed)) return std::nullopt;

    // One digit packs two values: 0 to 3 are gender 1, 4 to 7 are gender 2, and the remainder by 4
    // is the genus. So '6' gives genus 2, gender 2.
    const int digit = genusGender - '0';
    BreedKey key;
    key.genus = digit % 4;
    key.gender = digit < 4 ? 1 : 2;
    key.ageGroup = age - '0';
    key.breed = breed;
    return key;
}

bool BreedKey::isPartName(std::string_view fileName) { return fromFileName(fileName).has_value(); }

std::optional<std::string> BreedKey::code() const {
    if (!genus || !gender || !breed || !ageGroup) return std::nullopt;
    // Reverses the split in fromFileName: gender 2 and genus 3 give (2 - 1) * 4 + 3 = 7.
    std::string result = std::to_string((*gender - 1) * 4 + *genus);
    result += std::to_string(*ageGroup);
    result += *breed;
    return result;
}

BreedKey BreedKey::copyWithAgeGroup(std::optional<std::int32_t> value) const {
    BreedKey copy = *this;
    copy.ageGroup = value;
    return copy;
}

BreedKey BreedKey::copyWithGender(std::optional<std::int32_t> value) const {
    BreedKey copy = *this;
    copy.gender = value;
    return copy;
}

BreedKey BreedKey::copyWithGenus(std::optional<std::int32_t> value) const {
    BreedKey copy = *this;
    copy.genus = value;
    return copy;
}

BreedKey BreedKey::copyWithBreed(std::optional<char> value) const {
    BreedKey copy = *this;
    // Lower-cased as in fromFileName, because operator== compares breeds with regard to case.
    copy.breed = value ? std::optional<char>(text::toLowerAscii(*value)) : std::nullopt;
    return copy;
}

bool BreedKey::isGenericMatchFor(const std::optional<BreedKey>& other) const {
    if (!other) return false;
    if (*this == *other) return true;
    if (fieldsDiffer(genus, other->genus) || fieldsDiffer(gender, other->gender) ||
        fieldsDiffer(ageGroup, other->ageGroup)) {
        return false;
    }
    return !(breed && other->breed && text::toLowerAscii(*breed) != text::toLowerAscii(*other->breed));
}

bool isGenericMatch(const std::optional<BreedKey>& a, const std::optional<BreedKey>& b) {
    if (!a && !b) return true;
    if (!a) return false;
    return a->isGenericMatchFor(b);
}

std::optional<std::string> getGenusString(std::int32_t genus) {
    switch (genus) {
        case 0: return "Norn";
        case 1: return "Grendel";
        case 2: return "Ettin";
        case 3: return "Geat";
        default: return std::nullopt;
    }
}

}  // namespace ovicraft::creatures
