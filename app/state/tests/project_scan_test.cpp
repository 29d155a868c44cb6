/*
 * Checks how sprite and ATT files are found below a project folder, turned into breed slots and
 * counted into statistics per age and gender, and how a state record caches the results. The scan
 * and cache tests build real folder trees in a temporary place and read them through the holder's
 * file system, while the part and statistics tests work on path strings alone. Data runs one way:
 * the slot picks the ATT files, and these together with the sprite list give the statistics. A
 * list that is absent and a list that is empty mean different things throughout, so expectations
 * keep them apart.
 */
#include "state/project_scan.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "project/project_file_system_holder.hpp"
#include "state/dedur_state.hpp"
#include "support/temp_host.hpp"

namespace ovicraft::state {
namespace {

using compile::AgeGenderStats;
using genome::BreedSlot;
using Names = std::vector<std::string>;
using Letters = std::vector<char>;

// Lets an expected list of part letters be written as one word, "AC" for A and C.
Letters letters(std::string_view text) { return Letters(text.begin(), text.end()); }

class ProjectScanTest : public ::testing::Test, public ovicraft::testing::TempHost<> {
protected:
    // Each test gets a new fixture, so the folder is in scope before the test body makes its first
    // file.
    ProjectScanTest() { host.scope().allowDirectory(project(), true); }

    std::string project() const { return path("project"); }

    // The names are relative to the project folder and may hold subfolders. The content is a bare
    // "x", no valid sprite, since these tests depend on names and file kinds alone.
    void make(const Names& files) const {
        for (const auto& file : files) root.write("project/" + file, "x");
    }

    // The listed paths below the project folder, sorted (a listing keeps the disk's order).
    Names relative(Names paths) const {
        // The slash at the end keeps a sibling such as "project2" from matching and leaves the
        // results without a leading slash.
        const auto prefix = project() + "/";
        for (auto& listed : paths) {
            EXPECT_TRUE(listed.starts_with(prefix)) << listed;
            listed.erase(0, prefix.size());
        }
        std::ranges::sort(paths);
        return paths;
    }

    // Built from host, which belongs to a base class and so exists before this member is
    // initialised.
    std::shared_ptr<project::ProjectFileSystemHolder> holder = std::make_shared<project::ProjectFileSystemHolder>(host);
};

TEST_F(ProjectScanTest, ListsEveryC16FileOfTheTreeInAnyCase) {
    // The plain name "c16" has no dot and is not a sprite. The expected order below is by byte, so
    // capitals sort before small letters.
    make({"a04a.c16", "Sprites/Deep/B04A.C16", "Sprites/c04a.C16", "a04a.att", "notes.txt", "c16",
          "Body Data/d04a.c16"});
    EXPECT_EQ(relative(getSpriteFilesInRoot(*holder->vfs(), project())),
              (Names{"Body Data/d04a.c16", "Sprites/Deep/B04A.C16", "Sprites/c04a.C16", "a04a.c16"}));
}

TEST_F(ProjectScanTest, SlotsAreTheGenusAndBreedPairsOfTheSprites) {
    struct Case {
        Names files;
        std::vector<BreedSlot> slots;
    };
    // The second character holds genus and gender together: 0 and 4 are both genus 0, so a04a,
    // a44a and b04a make one slot. A37Z gives genus 3 with its breed in lower case, and "readme"
    // fits no slot.
    const std::vector<Case> cases{
        {{"a04a.c16", "a44a.c16", "b04a.C16"}, {{0, 'a'}}},
        {{"a04a.c16", "a04b.c16"}, {{0, 'a'}, {0, 'b'}}},
        {{"x/y/A37Z.C16", "readme.c16"}, {{3, 'z'}}},
    };
    for (const auto& c : cases) {
        // A folder of its own for each case, so that the files of one case add no slots to the
        // next.
        ovicraft::testing::TempHost<> other;
        other.host.scope().allowDirectory(other.root.str(), true);
        for (const auto& file : c.files) other.root.write(file, "x");
        project::ProjectFileSystemHolder files(other.host);
        auto slots = availableSlots(getSpriteFilesInRoot(*files.vfs(), other.root.str()));
        // The order of the slots is not part of what is tested, so they are sorted before the
        // comparison.
        std::ranges::sort(slots, [](const BreedSlot& a, const BreedSlot& b) {
            return std::pair(a.genus, a.breed) < std::pair(b.genus, b.breed);
        });
        EXPECT_EQ(slots, c.slots) << c.files.front();
    }
    EXPECT_TRUE(availableSlots(std::nullopt).empty());
}

TEST_F(ProjectScanTest, AttFilesComeFromBodyDataWhenThereIsOneElseFromTheWholeTree) {
    struct Case {
        const char* what;
        Names files;
        Names listed;
    };
    // The last case has a regular file called "Body Data": the name alone must not stop the search
    // of the whole tree.
    const std::vector<Case> cases{
        {"a Body Data folder", {"Body Data/a04a.att", "Other/b04a.att", "c04a.att"}, {"Body Data/a04a.att"}},
        {"none", {"Other/b04a.att", "c04a.att"}, {"Other/b04a.att", "c04a.att"}},
        {"a file named Body Data", {"Body Data", "Other/b04a.att"}, {"Other/b04a.att"}},
    };
    for (const auto& c : cases) {
        // Without this the first case's Body Data folder would survive and win over the whole tree
        // in the second. The holder stays the same, so each listing has to read the disk afresh.
        std::filesystem::remove_all(project());
        make(c.files);
        EXPECT_EQ(relative(listAttFiles(*holder->vfs(), project(), BreedSlot{0, 'a'})), c.listed) << c.what;
    }
}

TEST_F(ProjectScanTest, AttFilesOfTheSlotOnly) {
    // Two names fit: A45A is the female digit of genus 0 at age 5. The others each miss by one
    // thing: breed b, genus 1, the wrong extension, an ending after .att, or a letter too many in
    // front.
    make({"a04a.att", "deep/A45A.ATT", "a04b.att", "a14a.att", "a04a.c16", "a04a.att.bak", "xa04a.att"});
    const Names slotFiles{"a04a.att", "deep/A45A.ATT"};
    EXPECT_EQ(relative(listAttFiles(*holder->vfs(), project(), BreedSlot{0, 'a'})), slotFiles);
    EXPECT_EQ(relative(listAttFiles(*holder->vfs(), project(), BreedSlot{0, 'A'})), slotFiles);
    // No slot means no files, not the files of all slots.
    EXPECT_TRUE(listAttFiles(*holder->vfs(), project(), std::nullopt).empty());
}

TEST_F(ProjectScanTest, OnlyRegularFilesCountAndTheRestIsSaidToBeSkipped) {
    namespace fs = std::filesystem;
    make({"a04a.c16", "Body Data/a04a.att", "outside/b04a.c16"});
    fs::create_directories(project() + "/b04a.c16");
    // A pipe with a sprite's name. Opening one for reading waits for a writer, so a scan has to
    // judge it by its kind.
    ASSERT_EQ(::mkfifo((project() + "/c04a.c16").c_str(), 0600), 0);
    // The target gone.c16 is never made, so this link dangles; the next one leads to a real sprite
    // and counts as a file.
    fs::create_symlink(project() + "/gone.c16", project() + "/d04a.c16");
    fs::create_symlink(project() + "/a04a.c16", project() + "/e04a.c16");
    root.write("project/.c16", "x");
    // The doubled backslash is a single one in the file name, which a POSIX system accepts as an
    // ordinary character.
    root.write("project/junk\\f04a.c16", "x");
    root.write("project/Body Data/junk\\b04a.att", "x");
    ASSERT_EQ(::mkfifo((project() + "/Body Data/c04a.att").c_str(), 0600), 0);
    // Moved out of the project first and linked back in afterwards, so b04a.c16 can be reached
    // through the folder link alone.
    fs::rename(project() + "/outside", path("outside"));
    fs::create_directory_symlink(path("outside"), project() + "/shared");

    const auto sprites = scanSpriteFiles(*holder->vfs(), project());
    EXPECT_EQ(relative(sprites.files), (Names{"a04a.c16", "e04a.c16"}));
    std::vector<std::pair<std::string, std::string>> skipped;
    for (const auto& s : sprites.skipped) skipped.emplace_back(relative({s.path}).front(), s.reason);
    // Skipped entries are compared in path order, since the order of a listing is up to the disk.
    std::ranges::sort(skipped);
    // The pipe and the backslash name in Body Data are missing here because they end in .att; the
    // sprite scan reports what looks like a sprite.
    EXPECT_EQ(skipped, (std::vector<std::pair<std::string, std::string>>{
                           {".c16", "its name has nothing before .c16"},
                           {"b04a.c16", "a folder"},
                           {"c04a.c16", "not a regular file"},
                           {"d04a.c16", "a link that leads to no regular file"},
                           {"junk\\f04a.c16", "its name holds a backslash (a folder separator on Windows, as "
                                               "unpacked from a Windows archive)"},
                           {"shared", "a folder link that leads outside the project folder"},
                       }));
    // Asked for, the folder link out of the project is walked.
    EXPECT_EQ(scanSpriteFiles(*holder->vfs(), project(), {}, true).files.size(), 3U);

    // The table keeps its rows: nothing skipped reaches the statistics.
    const auto stats = computeStats(sprites.files, listAttFiles(*holder->vfs(), project(), BreedSlot{0, 'a'}));
    ASSERT_TRUE(stats);
    ASSERT_EQ(stats->size(), 1U);
    // A is the plain file and E the link to it, counted under its own name.
    EXPECT_EQ(stats->front().sprites, letters("AE"));
    EXPECT_EQ(stats->front().atts, letters("A"));

    const auto atts = scanAttFiles(*holder->vfs(), project(), BreedSlot{0, 'a'});
    EXPECT_EQ(relative(atts.files), (Names{"Body Data/a04a.att"}));
    // The two are the pipe c04a.att and the name with the backslash, both inside Body Data.
    EXPECT_EQ(atts.skipped.size(), 2U);
}

TEST_F(ProjectScanTest, AFolderThatCannotBeListedHasNoFiles) {
    EXPECT_TRUE(getSpriteFilesInRoot(*holder->vfs(), project() + "/missing").empty());
    EXPECT_TRUE(listAttFiles(*holder->vfs(), project() + "/missing", BreedSlot{0, 'a'}).empty());
}

TEST(PartsInFiles, WholeNamesOfTheKeyWithPartsAToN) {
    const auto key = creatures::BreedKey::fromFileName("a44a").value();
    // The hits are b44a.c16, A44A.ATT and b44a.att, in list order, with the repeated B kept and
    // the letters in upper case. The rest fail on part o, a further ending, the digit 0, the
    // extension .spr, a folder in front, or breed b.
    EXPECT_EQ(getPartsInFilesForBreedKey(key, {"b44a.c16", "A44A.ATT", "o44a.c16", "c44a.c16.bak", "d04a.c16",
                                               "e44a.spr", "/x/f44a.c16", "b44a.att", "g44b.att"}),
              letters("BAB"));
    // A key with just genus and breed names no single age and gender, so it is refused with an
    // exception instead of matching loosely.
    EXPECT_THROW(getPartsInFilesForBreedKey(creatures::BreedKey{.genus = 0, .breed = 'a'}, {"a04a.c16"}), Exception);
}

TEST(Stats, PerAgeAndGenderOfTheSprites) {
    struct Case {
        const char* what;
        Names sprites;
        // Absent and empty differ: std::nullopt is no list at all, Names{} a list that found
        // nothing.
        std::optional<Names> atts;
        std::vector<AgeGenderStats> stats;
    };
    // Shared is filled when a row has no ATT letters of its own and the other gender has sprites
    // at the same age; it then holds that gender's ATT letters. In the third case the male row has
    // none and gets AC from a44a and c44a, while the female row has its own and leaves shared
    // unset. With no ATT files on either side it is an empty list, and with no other gender it is
    // unset. Rows follow the order in which the sprites first name them, which is why the female
    // row leads in the fourth case.
    const std::vector<Case> cases{
        {"no ATT files",
         {"/p/a04a.c16", "/p/c04a.c16"},
         Names{},
         {{.gender = 1, .age = 4, .sprites = letters("AC"), .atts = {}, .shared = std::nullopt}}},
        {"ATT list absent", {"/p/a04a.c16"}, std::nullopt, {{.gender = 1, .age = 4, .sprites = letters("A")}}},
        {"the other gender covers the ATT files",
         {"/p/a04a.c16", "/p/b04a.c16", "/p/a44a.c16"},
         Names{"/p/Body Data/a44a.att", "/p/Body Data/c44a.att"},
         {{.gender = 1, .age = 4, .sprites = letters("AB"), .atts = {}, .shared = letters("AC")},
          {.gender = 2, .age = 4, .sprites = letters("A"), .atts = letters("AC")}}},
        {"the other gender has sprites but no ATT files",
         {"/p/a44a.c16", "/p/a04a.c16"},
         Names{},
         {{.gender = 2, .age = 4, .sprites = letters("A"), .shared = Letters{}},
          {.gender = 1, .age = 4, .sprites = letters("A"), .shared = Letters{}}}},
        {"separators of both kinds, keys deduplicated without case",
         {"C:\\p\\\\Sprites/a13z.c16", "p//B13Z.C16", "/p/notes.c16"},
         Names{"C:\\p\\Body Data\\\\a13z.att"},
         {{.gender = 1, .age = 3, .sprites = letters("AB"), .atts = letters("A")}}},
        {"parts O to Q counted nowhere",
         {"/p/o05b.c16", "/p/a05b.c16", "/p/q05b.c16"},
         Names{"/p/p05b.att"},
         {{.gender = 1, .age = 5, .sprites = letters("A"), .atts = {}}}},
    };
    for (const auto& c : cases) {
        const auto stats = computeStats(c.sprites, c.atts);
        ASSERT_TRUE(stats) << c.what;
        EXPECT_EQ(*stats, c.stats) << c.what;
    }
    // Rows come from sprites: an ATT file alone makes none, and the result is present but empty.
    EXPECT_EQ(computeStats({}, Names{"/p/a04a.att"}), std::vector<AgeGenderStats>{});
}

TEST(Stats, MissingLettersOfTheFirstKey) {
    const auto stats = computeStats({"/p/a04a.c16", "/p/c04a.c16"}, Names{});
    ASSERT_TRUE(stats);
    ASSERT_EQ(stats->size(), 1u);
    // Of the 14 parts A to N, the sprites cover A and C and leave 12; with no ATT files, all 14
    // are missing there.
    EXPECT_EQ(stats->front().missingSprites(), letters("BDEFGHIJKLMN"));
    EXPECT_EQ(stats->front().missingAtts(), letters("ABCDEFGHIJKLMN"));
}

TEST(Stats, ASpriteWithNothingBeforeItsExtensionMakesThemAbsent) {
    // One such name is enough to lose the whole result, even beside a good a04a.c16. The scan
    // skips these names, so its lists do not run into this.
    EXPECT_EQ(computeStats({"/p/a04a.c16", "/p/.c16"}, Names{}), std::nullopt);
    EXPECT_EQ(computeStats({".c16"}, std::nullopt), std::nullopt);
}

class StateCachesTest : public ProjectScanTest {
protected:
    // Sets the sprite list by hand instead of scanning, so a test decides exactly which sprites
    // the statistics see.
    DedurState state(std::optional<std::string> folder, std::optional<BreedSlot> slot, Names sprites) const {
        DedurState made(holder);
        made.projectFolder = std::move(folder);
        made.breedSlot = slot;
        made.spriteFiles = std::move(sprites);
        return made;
    }
};

TEST_F(StateCachesTest, EachRecordListsItsAttFilesAndStatsOnce) {
    make({"a04a.c16", "a44a.c16", "Body Data/a44a.att", "Body Data/b44a.att", "elsewhere/a04a.att"});
    const auto record = state(project(), BreedSlot{0, 'a'}, {project() + "/a04a.c16", project() + "/a44a.c16"});

    const auto atts = record.attFiles();
    // Compares the cache objects by address: a second call must hand back the same one, not an
    // equal one.
    EXPECT_EQ(record.attFiles(), atts);
    ASSERT_TRUE(atts->getData());
    EXPECT_EQ(relative(*atts->getData()), (Names{"Body Data/a44a.att", "Body Data/b44a.att"}));

    const auto stats = record.stats();
    EXPECT_EQ(record.stats(), stats);
    // The male ATT file lies in "elsewhere", which is not read while Body Data exists. The male
    // row therefore has no letters of its own and shows the female A and B as shared.
    const std::vector<AgeGenderStats> expected{
        {.gender = 1, .age = 4, .sprites = letters("A"), .atts = {}, .shared = letters("AB")},
        {.gender = 2, .age = 4, .sprites = letters("A"), .atts = letters("AB")}};
    EXPECT_EQ(stats->getData(), expected);

    // Worked out once: a file added afterwards does not show, but a copy starts afresh.
    make({"Body Data/c44a.att"});
    EXPECT_EQ(atts->getData()->size(), 2u);
    const DedurState copy(record);
    EXPECT_NE(copy.attFiles(), atts);
    EXPECT_EQ(copy.attFiles()->getData()->size(), 3u);
}

TEST_F(StateCachesTest, AttFilesAbsentWithoutFileSystemOrFolderAndEmptyWithoutSlot) {
    make({"a04a.c16", "a04a.att"});
    const Names sprites{project() + "/a04a.c16"};
    EXPECT_EQ(state(std::nullopt, BreedSlot{0, 'a'}, sprites).attFiles()->getData(), std::nullopt);
    DedurState noFiles = state(project(), BreedSlot{0, 'a'}, sprites);
    // Cleared before the record is first asked for its ATT files, as a list once worked out would
    // stay.
    noFiles.projectFiles = nullptr;
    EXPECT_EQ(noFiles.attFiles()->getData(), std::nullopt);
    // A missing slot gives an empty list, whereas a missing folder or file system gives none.
    EXPECT_EQ(state(project(), std::nullopt, sprites).attFiles()->getData(), Names{});

    // Without an ATT list the statistics still count the sprites.
    const std::vector<AgeGenderStats> expected{{.gender = 1, .age = 4, .sprites = letters("A")}};
    EXPECT_EQ(noFiles.stats()->getData(), expected);
    // A failure in the listing (a relative folder is refused) leaves the list absent.
    EXPECT_EQ(state("project", BreedSlot{0, 'a'}, sprites).attFiles()->getData(), std::nullopt);
}

TEST_F(StateCachesTest, StatsOfASlotCountOnlyItsOwnSprites) {
    make({"a04a.c16", "a04b.c16", "b44b.c16", "a14a.c16"});
    const Names sprites{project() + "/a04b.c16", project() + "/a04a.c16", project() + "/b44b.c16",
                        project() + "/a14a.c16"};
    const std::vector<AgeGenderStats> slotA{{.gender = 1, .age = 4, .sprites = letters("A")}};
    // Of the four sprites only a04a belongs to the slot: two are breed b, and the digit 1 puts
    // a14a in genus 1.
    EXPECT_EQ(state(project(), BreedSlot{0, 'a'}, sprites).stats()->getData(), slotA);
    // Without a slot nothing is filtered out, and the keys 04b, 04a, 44b and 14a give a row each.
    EXPECT_EQ(state(project(), std::nullopt, sprites).stats()->getData()->size(), 4u);
}

TEST_F(StateCachesTest, CachesOutliveTheRecordThatMadeThem) {
    make({"a04a.c16", "a04a.att"});
    auto record = std::make_unique<DedurState>(state(project(), BreedSlot{0, 'a'}, {project() + "/a04a.c16"}));
    const auto stats = record->stats();
    const auto atts = record->attFiles();
    // Neither cache has been asked for its data yet, so both getData calls below run with the
    // record gone. A cache that kept a reference to the record would read freed memory there.
    record.reset();
    const std::vector<AgeGenderStats> expected{{.gender = 1, .age = 4, .sprites = letters("A"), .atts = letters("A")}};
    EXPECT_EQ(stats->getData(), expected);
    EXPECT_EQ(relative(atts->getData().value()), Names{"a04a.att"});
}

}  // namespace
}  // namespace ovicraft::state
