#include "state/head_glyph.hpp"

#include <gtest/gtest.h>

#include "state/project_scan.hpp"

#include <string>
#include <vector>

namespace ovicraft::state {
namespace {

using genome::BreedSlot;

TEST(IsSlotOffered, APathOffersItsSlotForEitherGenderAndAnyPartUpToQ) {
    struct Case {
        std::string path;
        bool offered;  // slot (1, "c")
    };
    const std::vector<Case> cases = {
        {"/p/a14c.c16", true},
        {"/p/q57c.c16", true},         // female digit g + 4, last part letter
        {"C:\\p\\B10C.C16", true},     // back slashes, any case
        {"/p/a14c", true},             // no extension at all
        {"/p/a14cxc16", true},         // any one character before "c16"
        {"/p/r14c.c16", false},        // no part "r"
        {"/p/a24c.c16", false},        // another genus
        {"/p/a18c.c16", true},         // age 8: the verification table counts it too
        {"/p/a14d.c16", false},        // another breed
        {"a14c.c16", false},           // no separator before the name
        {"/p/xa14c.c16", false},       // more in front of the part letter
        {"/p/a14c.att", false},
        {"/p/a14c.c16.bak", false},
        {"/p/a14c..c16", false},       // two characters before "c16"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSlotOffered({c.path}, BreedSlot{1, 'c'}), c.offered) << c.path;
    }
    EXPECT_TRUE(isSlotOffered({"/p/x.c16", "/p/a50C.c16"}, BreedSlot{1, 'c'}));
    EXPECT_FALSE(isSlotOffered({}, BreedSlot{1, 'c'}));
    EXPECT_TRUE(isSlotOffered({}, std::nullopt));
    // Genus 6 would need the digit 10 for females: only "6" stands for it.
    EXPECT_TRUE(isSlotOffered({"/p/a64c.c16"}, BreedSlot{6, 'c'}));
    EXPECT_FALSE(isSlotOffered({"/p/a04c.c16", "/p/a14c.c16"}, BreedSlot{6, 'c'}));
}

TEST(HeadGlyph, IsFrameNineOfTheHeadSpriteOfTheGenderWithAnEmptyNameAndReadsNothingYet) {
    int reads = 0;
    const glyphs::ReadFile readFile = [&](const std::string&) -> std::optional<bytes::Bytes> {
        ++reads;
        return std::nullopt;
    };
    const std::vector<std::string> files = {"/p/b04z.c16", "/p/a04z.c16", "/p/a44Z.C16", "/p/a04y.c16"};

    const auto male = headGlyph(files, BreedSlot{0, 'z'}, true, readFile);
    ASSERT_TRUE(male);
    EXPECT_EQ(male->filename(), "");
    EXPECT_EQ(male->sourceSprite(), "/p/a04z.c16");
    EXPECT_EQ(male->frame(), 9);
    EXPECT_FALSE(male->manual());

    const auto female = headGlyph(files, BreedSlot{0, 'z'}, false, readFile);
    ASSERT_TRUE(female);
    EXPECT_EQ(female->sourceSprite(), "/p/a44Z.C16");
    EXPECT_EQ(reads, 0);

    EXPECT_FALSE(headGlyph(files, BreedSlot{1, 'z'}, true, readFile));
    EXPECT_FALSE(headGlyph({"/p/b04z.c16"}, BreedSlot{0, 'z'}, true, readFile));
}

TEST(HeadGlyph, AgesEightAndNineCountAsTheTableCountsThemButRankLast) {
    const glyphs::ReadFile readFile = [](const std::string&) -> std::optional<bytes::Bytes> { return std::nullopt; };
    // The table has rows for these ages; the slot they offer has a head to show.
    const auto stats = computeStats({"/p/a09z.c16", "/p/a48z.c16"}, std::nullopt);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->size(), 2U);
    const auto male = headGlyph({"/p/a09z.c16"}, BreedSlot{0, 'z'}, true, readFile);
    ASSERT_TRUE(male);
    EXPECT_EQ(male->sourceSprite(), "/p/a09z.c16");
    EXPECT_EQ(headGlyph({"/p/a48z.c16"}, BreedSlot{0, 'z'}, false, readFile)->sourceSprite(), "/p/a48z.c16");
    EXPECT_EQ(headGlyph({"/p/a09z.c16", "/p/a01z.c16"}, BreedSlot{0, 'z'}, true, readFile)->sourceSprite(),
              "/p/a01z.c16");
}

}  // namespace
}  // namespace ovicraft::state
