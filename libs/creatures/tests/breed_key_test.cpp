/*
 * Checks how file names become keys, how keys become codes, and how keys with absent fields match.
 * Expected keys are built field by field with the key helper, so parsing is compared with values
 * that did not come from the parser. The matching test then combines parsed names with hand-made
 * wild cards.
 */
#include <gtest/gtest.h>

#include "creatures/breed_key.hpp"

namespace ovicraft::creatures {
namespace {

// Takes the age before the breed, unlike the field order in BreedKey, and leaves gameVariant
// absent. The breed is stored as given, without lowering its case, which the matching test relies
// on.
BreedKey key(std::optional<int> genus, std::optional<int> gender, std::optional<int> age, std::optional<char> breed) {
    BreedKey k;
    k.genus = genus;
    k.gender = gender;
    k.ageGroup = age;
    k.breed = breed;
    return k;
}

TEST(BreedKey, ParsesFileNames) {
    struct Case {
        std::string name;
        BreedKey expected;
        std::string code;
    };
    // In "b75z" the 7 splits into genus 3 and gender 2. The part letter is dropped, so names that
    // differ only in it share a code, and the extension plays no role, as "a04a.bak" shows.
    const Case cases[] = {
        {"A04A.C16", key(0, 1, 4, 'a'), "04a"},
        {"a04a.c16", key(0, 1, 4, 'a'), "04a"},
        {"a04a", key(0, 1, 4, 'a'), "04a"},
        {"/home/u/My Breed/Body Data/a04a.att", key(0, 1, 4, 'a'), "04a"},
        {"b75z.att", key(3, 2, 5, 'z'), "75z"},
        {"q44a.c16", key(0, 2, 4, 'a'), "44a"},
        {"a041.c16", key(0, 1, 4, '1'), "041"},
        {"a04a.bak", key(0, 1, 4, 'a'), "04a"},
    };
    for (const auto& c : cases) {
        const auto parsed = BreedKey::fromFileName(c.name);
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(*parsed, c.expected) << c.name;
        EXPECT_EQ(parsed->code(), c.code) << c.name;
        EXPECT_TRUE(BreedKey::isPartName(c.name)) << c.name;
    }
}

TEST(BreedKey, RejectsNamesOutsideTheScheme) {
    // Covers each position and the length: 'r' is past the last part letter 'q', 8 past the last
    // genus-and-gender digit 7, 'x' is no age, and '_' no breed. A path ending in a slash names no
    // file, even when a valid name stands before the slash.
    for (const char* name : {"r04a.c16", "a84a.c16", "a0xa.c16", "a04.c16", "a04ab.c16", "a04_.c16", ".c16",
                             "/home/u/", "", "a04a.c16/"}) {
        EXPECT_EQ(BreedKey::fromFileName(name), std::nullopt) << name;
        EXPECT_FALSE(BreedKey::isPartName(name)) << name;
    }
}

TEST(BreedKey, CodeNeedsEveryField) {
    const auto full = key(0, 2, 4, 'a');
    // Gender 2 with genus 0 gives (2 - 1) * 4 + 0 = 4, followed by age 4.
    EXPECT_EQ(full.code(), "44a");
    EXPECT_EQ(full.copyWithAgeGroup(std::nullopt).code(), std::nullopt);
    EXPECT_EQ(full.copyWithGender(std::nullopt).code(), std::nullopt);
    EXPECT_EQ(full.copyWithGenus(std::nullopt).code(), std::nullopt);
    EXPECT_EQ(full.copyWithBreed(std::nullopt).code(), std::nullopt);
}

TEST(BreedKey, CopiesReplaceOneField) {
    const auto original = key(1, 1, 2, 'c');
    EXPECT_EQ(original.copyWithAgeGroup(7), key(1, 1, 7, 'c'));
    EXPECT_EQ(original.copyWithGender(2), key(1, 2, 2, 'c'));
    EXPECT_EQ(original.copyWithGenus(3), key(3, 1, 2, 'c'));
    // The breed is the one field changed on the way in: 'Q' is stored as 'q'.
    EXPECT_EQ(original.copyWithBreed('Q'), key(1, 1, 2, 'q'));
}

TEST(BreedKey, GenericMatchTreatsAbsentFieldsAsWildCards) {
    // Fixes only genus 0 and breed 'a'. "c45A" matches because digit 4 is still genus 0, with
    // gender 2; "a14a" fails because digit 1 is genus 1.
    const auto slot = key(0, std::nullopt, std::nullopt, 'a');
    for (const char* name : {"a04a", "c45A", "n02a"}) {
        EXPECT_TRUE(slot.isGenericMatchFor(BreedKey::fromFileName(name))) << name;
    }
    for (const char* name : {"a04b", "a14a"}) {
        EXPECT_FALSE(slot.isGenericMatchFor(BreedKey::fromFileName(name))) << name;
    }
    // Breed letters compare without case even when stored in upper case.
    EXPECT_TRUE(key(0, 1, 4, 'A').isGenericMatchFor(key(0, 1, 4, 'a')));
    EXPECT_TRUE(key(0, 1, 4, 'a').isGenericMatchFor(BreedKey{}));
    // An absent key is not a wild card, unlike the key without fields just above.
    EXPECT_FALSE(slot.isGenericMatchFor(std::nullopt));
    EXPECT_TRUE(isGenericMatch(std::nullopt, std::nullopt));
    EXPECT_FALSE(isGenericMatch(std::nullopt, slot));
    EXPECT_FALSE(isGenericMatch(slot, std::nullopt));
}

TEST(BreedKey, GenusNames) {
    EXPECT_EQ(getGenusString(0), "Norn");
    EXPECT_EQ(getGenusString(1), "Grendel");
    EXPECT_EQ(getGenusString(2), "Ettin");
    EXPECT_EQ(getGenusString(3), "Geat");
    EXPECT_EQ(getGenusString(4), std::nullopt);
    EXPECT_EQ(getGenusString(-1), std::nullopt);
}

}  // namespace
}  // namespace ovicraft::creatures
