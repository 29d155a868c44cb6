/*
 * Checks how body part files are renamed for another breed slot. partNameInSlot handles one bare
 * name and answers nullopt when it cannot; attachmentsInSlot applies the same renaming to the last
 * component of each path and throws instead. Both work on names alone.
 */
#include <gtest/gtest.h>

#include "compile/make_pray_file.hpp"
#include "compile/slot_renaming.hpp"

namespace ovicraft::compile {
namespace {

// The first digit holds gender and genus together: 0 to 3 for males, 4 to 7 for females.
// "n46z.att" has 4, a female of genus 0, so genus 1 gives 4 + 1 = 5 and "n56c.att".
TEST(SlotRenaming, APartFileKeepsPartGenderAgeAndExtensionAndTakesTheTargetsGenusAndBreed) {
    const struct {
        std::string name;
        genome::BreedSlot target;
        std::optional<std::string> renamed;
    } cases[] = {
        {"a04z.c16", {1, 'c'}, "a14c.c16"},
        {"n46z.att", {1, 'c'}, "n56c.att"},   // female: the digit stays above 3
        {"q73z.c16", {0, 'b'}, "q43b.c16"},   // a female Geat made a female Norn
        {"A04Z.C16", {3, 'c'}, "A34C.C16"},   // capitals stay capitals
        {"a04Z.c16", {0, '7'}, "a047.c16"},
        {"a04z", {2, 'y'}, "a24y"},
        {"readme.txt", {1, 'c'}, std::nullopt},
        {"a84z.c16", {1, 'c'}, std::nullopt},
        {"r04z.c16", {1, 'c'}, std::nullopt},
        {"a04z.c16", {4, 'c'}, std::nullopt},   // no genus digit of a male
        {"a04z.c16", {-1, 'c'}, std::nullopt},
        {"a04z.c16", {0, '!'}, std::nullopt},
        {"dir/a04z.c16", {1, 'c'}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(partNameInSlot(c.name, c.target), c.renamed) << c.name << " into " << c.target.genus << c.target.breed;
    }
}

TEST(SlotRenaming, AttachmentsAreReadFromTheirFilesAndNamedBesideThem) {
    const std::vector<std::string> files{"/breeds/spotted/Body Data/a44z.att", "/breeds/spotted/parts/b04z.c16",
                                         "c05z.c16"};
    const std::vector<SlotAttachment> expected{
        {"/breeds/spotted/Body Data/a44z.att", "/breeds/spotted/Body Data/a54c.att"},
        {"/breeds/spotted/parts/b04z.c16", "/breeds/spotted/parts/b14c.c16"},
        {"c05z.c16", "c15c.c16"},
    };
    EXPECT_EQ(attachmentsInSlot(files, {1, 'c'}), expected);
    // The extension fits but "notes" is no part name, and one such file fails the whole call
    // rather than being skipped.
    EXPECT_THROW(attachmentsInSlot({"/breeds/spotted/notes.c16"}, {1, 'c'}), MakePrayFileException);
}

}  // namespace
}  // namespace ovicraft::compile
