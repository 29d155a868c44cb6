/*
 * Runs assembleSheetRows over a breed held in memory and checks that the number of threads changes
 * neither the rows it returns nor the fault it throws. SampleSources fills an overlay file system
 * and lists its paths, sampleKey names the creatures to draw, and faultOf turns a throw into text
 * that can be compared. In both tests a run with one thread is the reference for the runs with
 * more.
 */
#include "creature/sheet_rows.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "errors/exception.hpp"
#include "host/headless_host.hpp"
#include "sample_breed/sample_breed.hpp"
#include "vfs/file_system_with_input_files.hpp"
#include "vfs/unscoped_file_system.hpp"

namespace ovicraft::creature {
namespace {

// The sample breed's files, held in memory under /breed.
struct SampleSources {
    // Must stay above host, which takes it at construction: members are initialised in the order
    // they are declared.
    std::ostringstream diagnostics;
    host::HeadlessHost host{host::HostFolders{"/nonexistent/config", "/nonexistent/resources", "/nonexistent/logs"},
                            diagnostics};
    // Its file system is built over host, so it is declared later and destroyed first.
    SheetSources sources;

    SampleSources() {
        auto overlay = std::make_shared<vfs::FileSystemWithInputFiles>(std::make_shared<vfs::UnscopedFileSystem>(host));
        for (const auto& file : sample_breed::sampleParts()) {
            const auto path = "/breed/" + file.relativePath;
            overlay->set(path, sample_breed::sampleFileContent(file));
            (file.sprite ? sources.spritePaths : sources.attPaths).push_back(path);
        }
        sources.fs = overlay;
        sources.margin = 2;
    }
};

CreatureKey sampleKey(std::int32_t age, bool female, std::int32_t genus = 0) {
    return {.genus = genus, .breed = sample_breed::SAMPLE_BREED, .age = age, .female = female};
}

std::string faultOf(const SheetSources& sources, const std::vector<CreatureKey>& keys, unsigned threads) {
    try {
        assembleSheetRows(sources, keys, threads);
    } catch (const Exception& e) {
        return e.what();
    }
    // A run that wrongly succeeds gives this text, which fails the search for the slot below.
    return "no fault";
}

TEST(SheetRowsTest, SharingTheRowsOutOverThreadsDrawsWhatOneThreadDraws) {
    SampleSources sample;
    std::vector<CreatureKey> keys;
    for (std::int32_t age = 0; age < sample_breed::AGE_COUNT; ++age) {
        keys.push_back(sampleKey(age, false));
        keys.push_back(sampleKey(age, true));
    }
    const auto alone = assembleSheetRows(sample.sources, keys, 1);
    ASSERT_EQ(alone.size(), keys.size());
    // The keys alternate male and female for each age, so index 3 is age 1, female.
    EXPECT_EQ(alone[3].label, "1F");
    for (const unsigned threads : {2u, 3u, 64u}) {
        const auto shared = assembleSheetRows(sample.sources, keys, threads);
        // Stops at a wrong size, since the loop below indexes both results by the length of the
        // first.
        ASSERT_EQ(shared.size(), alone.size()) << threads;
        for (std::size_t row = 0; row < alone.size(); ++row) {
            EXPECT_EQ(shared[row].label, alone[row].label) << threads;
            for (std::size_t facing = 0; facing < 4; ++facing) {
                EXPECT_EQ(shared[row].facings[facing].image, alone[row].facings[facing].image) << threads;
                EXPECT_EQ(shared[row].facings[facing].parts, alone[row].facings[facing].parts) << threads;
            }
        }
    }
}

// Whichever thread meets it, the fault told is the one of the earliest row that has one.
TEST(SheetRowsTest, TheEarliestRowsFaultIsThrownWhateverTheThreads) {
    SampleSources sample;
    // With two threads or three, the row of slot 3z is another thread's than that of 2z.
    const std::vector<CreatureKey> keys{sampleKey(0, false), sampleKey(0, false, 2), sampleKey(0, true, 3),
                                        sampleKey(3, true)};
    const auto alone = faultOf(sample.sources, keys, 1);
    // Checks the reference itself: comparing the runs only with one another would accept the same
    // wrong row from all of them.
    EXPECT_NE(alone.find("slot 2z"), std::string::npos) << alone;
    for (const unsigned threads : {2u, 3u, 4u}) EXPECT_EQ(faultOf(sample.sources, keys, threads), alone) << threads;
}

}  // namespace
}  // namespace ovicraft::creature
