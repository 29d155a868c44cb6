#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "project_fixture.hpp"

namespace ovicraft::cli::testing {
namespace {

// The line of the table for one age, with its cells separated by single spaces.
std::string rowOf(const std::string& table, int age) {
    const auto start = table.find("Age " + std::to_string(age) + " ");
    if (start == std::string::npos) return "";
    auto row = table.substr(start, table.find('\n', start) - start);
    std::string squeezed;
    for (const char c : row) {
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    }
    return squeezed;
}

TEST(ScanCommand, TheSampleBreedOffersOneSlotWithEveryPartAtEveryAge) {
    SampleProject project;
    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Breed slots: 0z\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Slot 0z: 196 ATT files\n"), std::string::npos) << result.out;
    for (int age = 0; age <= 6; ++age) {
        EXPECT_EQ(rowOf(result.out, age), "Age " + std::to_string(age) + " complete complete complete complete");
    }

    const auto json = nlohmann::json::parse(runOvicraft({"scan", project.str(), "--json"}).out);
    EXPECT_EQ(json["slots"], nlohmann::json::array({"0z"}));
    EXPECT_EQ(json["slot"], "0z");
    EXPECT_EQ(json["spriteFiles"], 238);
    ASSERT_EQ(json["verification"].size(), 7u);
    EXPECT_EQ(json["verification"][3]["female"]["atts"]["status"], "complete");
}

TEST(ScanCommand, ShowsMissingPartsAsRunsAndAttFilesTheOtherGenderCovers) {
    SampleProject project;
    for (const char part : std::string("bcd")) fs::remove(project.sprite(std::string(1, part) + "01z.c16"));
    for (const char part : std::string("ef")) fs::remove(project.att(std::string(1, part) + "01z.att"));
    for (char part = 'a'; part <= 'n'; ++part) fs::remove(project.att(std::string(1, part) + "42z.att"));
    for (const auto& entry : fs::recursive_directory_iterator(project.folder)) {
        const auto name = entry.path().filename().string();
        if (name.size() == 8 && name[2] == '6') fs::remove(entry.path());
    }

    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(rowOf(result.out, 1), "Age 1 missing B-D missing E-F complete complete");
    EXPECT_EQ(rowOf(result.out, 2), "Age 2 complete complete complete shared");
    EXPECT_EQ(rowOf(result.out, 6), "") << "an age without files is left out";

    const auto json = nlohmann::json::parse(runOvicraft({"scan", project.str(), "--json"}).out);
    const auto& female2 = json["verification"][2]["female"]["atts"];
    EXPECT_EQ(female2["status"], "shared");
    EXPECT_EQ(female2["sharedFromOtherGender"], true);
    EXPECT_EQ(json["verification"][1]["male"]["sprites"]["missing"], nlohmann::json::array({"B", "C", "D"}));
}

TEST(ScanCommand, ListsEverySlotAndChecksTheOneAskedFor) {
    SampleProject project;
    fs::copy_file(project.sprite("a04z.c16"), project.sprite("a04y.c16"));
    const auto both = runOvicraft({"scan", project.str()});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_TRUE(both.out.find("Breed slots: 0z, 0y\n") != std::string::npos ||
                both.out.find("Breed slots: 0y, 0z\n") != std::string::npos)
        << both.out;
    EXPECT_NE(both.out.find("Choose one with --slot"), std::string::npos);

    const auto y = runOvicraft({"scan", project.str(), "--slot", "0y"});
    ASSERT_EQ(y.exitCode, 0) << y.err;
    EXPECT_EQ(rowOf(y.out, 4), "Age 4 missing B-N missing A-N - -");

    const auto unknown = runOvicraft({"scan", project.str(), "--slot", "1z"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("no breed slot 1z"), std::string::npos) << unknown.err;
}

TEST(ScanCommand, ListsFilesThatLinkOutsideTheProject) {
    SampleProject project;
    const auto shared = project.outside("shared-a04z.att");
    fs::rename(project.att("a04z.att"), shared);
    fs::create_symlink(shared, project.att("a04z.att"));
    fs::create_symlink(project.sprite("b04z.c16"), project.folder / "inside-link.c16");

    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("links leading outside the project folder"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  " + project.att("a04z.att").string() + "\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("inside-link.c16"), std::string::npos) << "a link within the project is fine";
}

}  // namespace
}  // namespace ovicraft::cli::testing
