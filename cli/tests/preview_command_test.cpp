/*
 * Runs the preview command on a sample breed and checks the PNG it draws against the JSON it
 * prints. Each test makes a fresh project, sometimes deletes sprites or ATT files from it, runs
 * the program and then decodes the picture or looks up a creature's parts in the JSON. Covered are
 * a single pose, scaling and expression, the choice of a replacement for a missing part, the sheet
 * of all ages and genders, and the refusals, after which no picture may exist.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "image/image_codec.hpp"
#include "project_fixture.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli::testing {
namespace {

image::RgbaImage readPng(const fs::path& file) {
    return image::decodeImage(image::ImageFormat::PNG, ovicraft::testing::readFileBytes(file));
}

// Searches the parts in order and returns a copy of the first match, or a JSON null when the
// creature has no such part.
nlohmann::json partOf(const nlohmann::json& creature, const std::string& part) {
    for (const auto& entry : creature["parts"]) {
        if (entry["part"] == part) return entry;
    }
    return nullptr;
}

// Reduces a path to its file name, so a check does not depend on where the temporary project lies.
// Anything but a JSON string throws.
std::string nameOf(const nlohmann::json& path) { return fs::path(path.get<std::string>()).filename().string(); }

// No gender is given, and the creature drawn must be a male. The second run repeats the pose with
// scaling and a changed face, so its numbers can be checked against those of the first.
TEST(PreviewCommand, DrawsOnePoseOfTheSampleBreedWhereItsJsonSays) {
    SampleProject project;
    const auto out = project.outside("left.png");
    const auto result =
        runOvicraft({"preview", project.str(), "--age", "4", "--facing", "left", "--json", "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    const auto picture = readPng(out);
    EXPECT_EQ(json["width"], picture.width);
    EXPECT_EQ(json["height"], picture.height);
    ASSERT_EQ(json["creatures"].size(), 1u);
    const auto& creature = json["creatures"][0];
    EXPECT_EQ(creature["gender"], "male");
    ASSERT_EQ(creature["parts"].size(), 14u);
    // The left side's limbs are the near ones facing left: drawn last.
    EXPECT_EQ(creature["parts"][13]["part"], "j");
    const auto body = partOf(creature, "b");
    EXPECT_EQ(nameOf(body["sprite"]), "b04z.c16");
    EXPECT_EQ(nameOf(body["att"]), "b04z.att");
    EXPECT_EQ(body["frame"], 5);  // facing left, angle 1
    EXPECT_EQ(body["baseFrame"], 5);
    // Each part's frame overlaps the picture, which is cropped to what was drawn.
    for (const auto& part : creature["parts"]) {
        // A part may begin left of or above the picture, so its place can be negative. It overlaps
        // when it starts before the far edge and ends after 0, in both directions.
        EXPECT_LT(part["x"].get<int>(), picture.width);
        EXPECT_LT(part["y"].get<int>(), picture.height);
        EXPECT_GT(part["x"].get<int>() + part["width"].get<int>(), 0);
        EXPECT_GT(part["y"].get<int>() + part["height"].get<int>(), 0);
    }
    // The body's middle is drawn, the picture's corner (its margin) is not.
    const int x = body["x"].get<int>() + body["width"].get<int>() / 2;
    const int y = body["y"].get<int>() + body["height"].get<int>() / 2;
    // Alpha 255 is fully opaque and 0 fully transparent.
    EXPECT_EQ(picture.at(x, y).a, 255);
    EXPECT_EQ(picture.at(0, 0).a, 0);

    // Scaled, every size and place doubles; the head shows its expression with closed eyes.
    const auto scaledOut = project.outside("scaled.png");
    const auto scaled = runOvicraft({"preview", project.str(), "--age", "4", "--facing", "left", "--scale", "2",
                                     "--expression", "2", "--eyes-closed", "--json", "-o", scaledOut});
    ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
    const auto scaledJson = nlohmann::json::parse(scaled.out);
    EXPECT_EQ(readPng(scaledOut).width, 2 * picture.width);
    EXPECT_EQ(partOf(scaledJson["creatures"][0], "b")["x"], 2 * body["x"].get<int>());
    // The expression and the closed eyes together move the head from frame 5 to 5 + 16 + 64 = 85,
    // while baseFrame stays at the 5 of the pose alone.
    EXPECT_EQ(partOf(scaledJson["creatures"][0], "a")["frame"], 5 + 16 + 64);
    EXPECT_EQ(partOf(scaledJson["creatures"][0], "a")["baseFrame"], 5);
}

TEST(PreviewCommand, APartMissingForAnAgeOrGenderIsDrawnFromTheNearestTheGameUses) {
    SampleProject project;
    // In these names the letter is the part, the first digit the gender (0 for male, 4 for female)
    // and the second the age. Age 5 loses its body in both genders, so only another age can supply
    // it. The female heads of ages 0 to 3 all go, so none is left at or below age 3.
    for (const auto* name : {"b05z", "b45z", "a43z", "a42z", "a41z", "a40z"}) {
        fs::remove(project.sprite(std::string(name) + ".c16"));
        fs::remove(project.att(std::string(name) + ".att"));
    }
    const auto out = project.outside("fallback.png");
    const auto male = runOvicraft({"preview", project.str(), "--age", "5", "--json", "-o", out});
    ASSERT_EQ(male.exitCode, 0) << male.err;
    EXPECT_EQ(nameOf(partOf(nlohmann::json::parse(male.out)["creatures"][0], "b")["sprite"]), "b04z.c16");
    const auto female = runOvicraft({"preview", project.str(), "--age", "3", "--gender", "female", "--json", "-o", out});
    ASSERT_EQ(female.exitCode, 0) << female.err;
    const auto creature = nlohmann::json::parse(female.out)["creatures"][0];
    // No female head at or below age 3: the male's of age 3.
    EXPECT_EQ(nameOf(partOf(creature, "a")["sprite"]), "a03z.c16");
    // The replacement is chosen for each part by itself: the head comes from the male, while the
    // female body of age 3 is still there and is used.
    EXPECT_EQ(nameOf(partOf(creature, "b")["sprite"]), "b43z.c16");
}

// Seven ages in two genders give 14 rows, and four facings give 14 x 4 = 56 creatures, listed row
// by row. Index 6 is row 6 / 4 = 1, labelled 0F, in column 2, hence female and facing towards.
// Index 55 is the last column of row 13, hence age 6.
TEST(PreviewCommand, TheSheetShowsEveryAgeAndGenderInFourFacings) {
    SampleProject project;
    const auto out = project.outside("sheet.png");
    const auto result = runOvicraft({"preview", project.str(), "--sheet", "--json", "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    const auto picture = readPng(out);
    EXPECT_EQ(json["width"], picture.width);
    EXPECT_EQ(json["height"], picture.height);
    EXPECT_EQ(json["sheet"]["rowLabels"].size(), 14u);
    EXPECT_EQ(json["sheet"]["rowLabels"][1], "0F");
    ASSERT_EQ(json["creatures"].size(), 56u);
    EXPECT_EQ(json["creatures"][6]["facing"], "towards");
    EXPECT_EQ(json["creatures"][6]["gender"], "female");
    EXPECT_EQ(json["creatures"][55]["age"], 6);
    // Each creature lies inside the sheet, left of the next in its row.
    for (std::size_t i = 0; i < 56; ++i) {
        const auto& c = json["creatures"][i];
        EXPECT_LE(c["x"].get<int>() + c["width"].get<int>(), picture.width);
        EXPECT_LE(c["y"].get<int>() + c["height"].get<int>(), picture.height);
        // The last of each row, at index 3, 7, 11 and so on, has no neighbour to its right: the
        // next creature begins a new row. The comparison is strict, so at least one pixel lies
        // between neighbours.
        if (i % 4 != 3) {
            EXPECT_LT(c["x"].get<int>() + c["width"].get<int>(), json["creatures"][i + 1]["x"].get<int>());
        }
    }
    const auto text = runOvicraft({"preview", project.str(), "--sheet", "-o", out});
    EXPECT_NE(text.out.find("rows 14, labelled by age and M or F"), std::string::npos) << text.out;
}

TEST(PreviewCommand, BadValuesAreUsageErrorsAndWriteNothing) {
    SampleProject project;
    const auto out = project.outside("bad.png");
    // Some cases hold a value that is out of range or malformed, others combine options that
    // exclude each other: a sheet already covers the ages and facings, and a pose cannot be given
    // along with a facing. Each case needs at least two entries, as the failure message prints the
    // first two.
    const std::vector<std::vector<std::string>> cases{
        {"--age", "10"},
        {"--age", "-1"},
        {"--gender", "other"},
        {"--facing", "up"},
        {"--pose", "2000"},
        {"--pose", "?00000000000000"},
        {"--pose", "200000000000000", "--facing", "left"},
        {"--sheet", "--age", "2"},
        {"--sheet", "--facing", "left"},
        {"--scale", "0"},
        {"--scale", "9"},
        {"--expression", "6"},
        {"--slot", "9q"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args{"preview", project.str(), "-o", out};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = runOvicraft(args);
        EXPECT_EQ(result.exitCode, 2) << extra[0] << " " << extra[1] << ": " << result.err;
        EXPECT_NE(result.err.find("usage: ovicraft preview"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // Leaving out the output is a usage error as well, while asking for help is a success.
    EXPECT_EQ(runOvicraft({"preview", project.str()}).exitCode, 2);
    EXPECT_EQ(runOvicraft({"preview", "--help"}).exitCode, 0);
}

TEST(PreviewCommand, ASlotWithoutABodyIsAClearFailure) {
    SampleProject project;
    // The heads' ATT files gone too: the missing body is what is told, not the first part missing.
    for (int age = 0; age <= 6; ++age) {
        for (const auto* code : {"0", "4"}) {
            fs::remove(project.sprite("b" + std::string(code) + std::to_string(age) + "z.c16"));
            fs::remove(project.att("a" + std::string(code) + std::to_string(age) + "z.att"));
        }
    }
    const auto out = project.outside("none.png");
    const auto result = runOvicraft({"preview", project.str(), "--age", "3", "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    // The message names the creature that was asked for, male and slot 0z being what applies when
    // neither is given, and not the last replacement tried.
    EXPECT_NE(result.err.find("no body sprite for a male of age 3 in slot 0z"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace ovicraft::cli::testing
