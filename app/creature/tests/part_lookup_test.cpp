/*
 * Checks the order in which findPartFile falls back over an index of part files when the exact
 * sprite for a genus, breed, age and sex is not there.
 */
#include "creature/part_lookup.hpp"

#include <gtest/gtest.h>

namespace ovicraft::creature {
namespace {

TEST(PartLookupTest, FallsBackAsTheGameDoes) {
    // The first and last names differ only in folder and case and stand for the same part; the
    // cases expect the one listed first, spelled as it was given.
    const auto files = indexPartFiles({"Parts/B02C.c16", "b01c.c16", "b00a.c16", "b43c.c16", "b05c.c16",
                                       "a04b.c16", "a00c.c16", "b02c.C16"});
    // The second character of a file name is 0 for a male of genus 0 and 4 for a female, so {0,
    // 'c', 3, true} finds b43c.
    const struct {
        const char* name;
        char part;
        CreatureKey key;
        std::optional<std::string> found;
    } cases[] = {
        {"its own", 'b', {0, 'c', 2, false}, "Parts/B02C.c16"},
        {"the nearest younger age", 'b', {0, 'c', 4, false}, "Parts/B02C.c16"},
        {"an earlier breed rather than an older age", 'b', {0, 'c', 0, false}, "b00a.c16"},
        {"the younger age of its own breed before an earlier breed", 'a', {0, 'c', 5, false}, "a00c.c16"},
        {"the nearest earlier breed, at any younger age", 'a', {0, 'd', 4, false}, "a00c.c16"},
        {"an earlier breed", 'a', {0, 'b', 6, false}, "a04b.c16"},
        {"none at all", 'c', {0, 'z', 9, true}, std::nullopt},
        {"the female's own", 'b', {0, 'c', 3, true}, "b43c.c16"},
        {"the male's when a female has none", 'b', {0, 'c', 2, true}, "Parts/B02C.c16"},
        {"the female's younger before the male's own", 'b', {0, 'c', 9, true}, "b43c.c16"},
        {"another genus never", 'b', {1, 'c', 3, false}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findPartFile(c.part, c.key, files), c.found) << c.name;
    }
}

}  // namespace
}  // namespace ovicraft::creature
