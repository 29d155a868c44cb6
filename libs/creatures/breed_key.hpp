#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::creatures {

// The identity a body-part sprite or ATT file carries in its four-character name
// (part letter, genus-and-gender digit, age digit, breed character), without the part.
// Every field is optional; an absent field is a wild card.
struct BreedKey {
    std::optional<std::int32_t> genus;     // 0 Norn, 1 Grendel, 2 Ettin, 3 Geat
    std::optional<std::int32_t> gender;    // 1 male, 2 female
    std::optional<char> breed;             // lower case when read from a file name
    std::optional<std::int32_t> ageGroup;  // 0 to 9
    std::optional<std::int32_t> gameVariant;  // never set by this program

    bool operator==(const BreedKey&) const = default;

    // Accepts a bare name, a name with an extension or a whole path.
    static std::optional<BreedKey> fromFileName(std::string_view fileName);
    static bool isPartName(std::string_view fileName);

    // Genus-and-gender digit, age digit, breed; present only when all four are.
    std::optional<std::string> code() const;

    BreedKey copyWithAgeGroup(std::optional<std::int32_t> value) const;
    BreedKey copyWithGender(std::optional<std::int32_t> value) const;
    BreedKey copyWithGenus(std::optional<std::int32_t> value) const;
    BreedKey copyWithBreed(std::optional<char> value) const;

    // Equal where both keys have a field; breeds compared without regard to case.
    bool isGenericMatchFor(const std::optional<BreedKey>& other) const;
};

// Wild-card comparison where either key may be absent: two absent keys match.
bool isGenericMatch(const std::optional<BreedKey>& a, const std::optional<BreedKey>& b);

std::optional<std::string> getGenusString(std::int32_t genus);

}  // namespace ovicraft::creatures
