/*
 * Checks how the chosen inputs of a DedurState become the data for a compile. The record is first
 * asked which inputs are missing, and the answer must use fixed words in a fixed order. Asking an
 * incomplete record for compile data throws an exception carrying that same list, while a complete
 * one hands over its fields, the requested output file and its list of ATT files. A small project
 * folder in a temporary host gives the ATT lookup something real to find.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "glyphs/bitmap_glyph.hpp"
#include "state/dedur_state.hpp"
#include "support/temp_host.hpp"

namespace ovicraft::state {
namespace {

// The tests vary the name alone; the picture is a placeholder of 4 by 4 pixels.
glyphs::Glyph glyphNamed(std::string name) {
    return glyphs::BitmapGlyph(std::move(name), std::make_shared<image::RgbaImage>(4, 4));
}

struct Project : ovicraft::testing::TempHost<> {
    Project() {
        // The folder and holder members are declared further down, but they are initialised before
        // this body runs, so the folder is already set here.
        host.scope().allowDirectory(folder, true);
        root.write("p/Body Data/a04a.att", "att");
        // Lies in the same folder but belongs to slot b. It must stay out of the ATT list of slot
        // a.
        root.write("p/Body Data/a04b.att", "another breed's att");
        root.write("p/a04a.c16", "sprite");
    }

    // Every input chosen.
    DedurState complete() const {
        // The father's genome is left unset on purpose: it is optional, and the record still
        // counts as complete.
        DedurState state(holder);
        state.projectFolder = folder;
        state.name = "Spotted Norn";
        state.breedSlot = genome::BreedSlot{0, 'a'};
        state.defaultGenomeFile = genome::GenomeFile(":norn.spotted.cfe.gen", "resource:genomes/cfe.gen");
        state.motherGenomeFile = genome::GenomeFile("mum.gen", "/breeds/mum.gen");
        state.genomeGenus = 2;
        state.maleGlyph = glyphNamed(":male");
        state.femaleGlyph = glyphNamed(":female");
        state.spriteFiles = std::vector<std::string>{folder + "/a04a.c16"};
        return state;
    }

    std::string folder = path("p");
    std::shared_ptr<project::ProjectFileSystemHolder> holder = std::make_shared<project::ProjectFileSystemHolder>(host);
};

// The record has a file system but nothing else. Glyphs are not asked for (false), so an absent
// glyph is listed by its filename alone, without the separate "male glyph" and "female glyph"
// entries.
TEST(CompileInputs, NothingChosenNamesEveryMissingInputInOrder) {
    Project project;
    const DedurState state(project.holder);
    const std::vector<std::string> missing{"project root",
                                           "name",
                                           "breed slot",
                                           "base genome",
                                           "genome output filename",
                                           "original genome file file",
                                           "male glyph filename",
                                           "female glyph filename",
                                           "sprite files"};
    EXPECT_EQ(state.getMissing(false), missing);
    // Caught by hand, because both the text and the list inside the exception are compared.
    try {
        state.toCompileData(false, "/out/egg.agents");
        FAIL() << "no failure";
    } catch (const compile::MissingCompileParametersException& failure) {
        EXPECT_STREQ(failure.what(),
                     "Cannot build compiler data. Missing fields: [project root, name, breed slot, base genome, "
                     "genome output filename, original genome file file, male glyph filename, female glyph "
                     "filename, sprite files]");
        EXPECT_EQ(failure.missing(), missing);
    }
}

TEST(CompileInputs, EachCheckAndItsWord) {
    Project project;
    // Null and blank are treated differently from field to field. An empty breed name is accepted,
    // but an empty or all-space genome or glyph filename counts as missing. For sprites, an empty
    // list and a list not yet scanned give the same word.
    const struct {
        const char* what;
        void (*change)(DedurState&);
        bool glyphsNotNull;
        std::vector<std::string> missing;
    } cases[] = {
        {"complete", [](DedurState&) {}, true, {}},
        {"an empty name is a name", [](DedurState& s) { s.name = ""; }, true, {}},
        {"no glyphs, glyphs asked for",
         [](DedurState& s) {
             // With glyphs asked for, each absent glyph gives two entries, one for itself and one
             // for its filename.
             s.maleGlyph.reset();
             s.femaleGlyph.reset();
         },
         true,
         {"male glyph", "male glyph filename", "female glyph", "female glyph filename"}},
        {"blank names",
         [](DedurState& s) {
             s.defaultGenomeFile = genome::GenomeFile(" ", "");
             s.maleGlyph = glyphNamed("");
             s.femaleGlyph = glyphNamed("  ");
         },
         true,
         {"genome output filename", "original genome file file", "male glyph filename", "female glyph filename"}},
        {"no file system", [](DedurState& s) { s.projectFiles.reset(); }, false, {"file system access"}},
        {"no sprites", [](DedurState& s) { s.spriteFiles = std::vector<std::string>{}; }, false, {"sprite files"}},
        {"not scanned", [](DedurState& s) { s.spriteFiles.reset(); }, false, {"sprite files"}},
    };
    for (const auto& c : cases) {
        // A fresh record each time. The case without a file system resets the record's own
        // pointer, and the project keeps its holder for the cases that follow.
        auto state = project.complete();
        c.change(state);
        EXPECT_EQ(state.getMissing(c.glyphsNotNull), c.missing) << c.what;
    }
}

TEST(CompileInputs, CompileDataOfTheRecordFollowsTheRequestedOutputFile) {
    Project project;
    const auto chosen = project.complete();
    // A copy of the chosen record, so the expected values are read from one object and the compile
    // data from another.
    const auto state = std::make_shared<const DedurState>(chosen);

    const auto data = state->toCompileData(true, "/out/a.agents");
    EXPECT_EQ(data.projectFolder, project.folder);
    EXPECT_EQ(data.name, "Spotted Norn");
    EXPECT_EQ(data.breedSlot, (genome::BreedSlot{0, 'a'}));
    EXPECT_EQ(data.defaultGenomeFile, *chosen.defaultGenomeFile);
    EXPECT_EQ(data.motherGenomeFile, chosen.motherGenomeFile);
    // An optional input that was not chosen arrives as empty.
    EXPECT_EQ(data.fatherGenomeFile, std::nullopt);
    EXPECT_EQ(data.genomeGenus, 2);
    EXPECT_EQ(data.maleGlyph, chosen.maleGlyph);
    EXPECT_EQ(data.femaleGlyph, chosen.femaleGlyph);
    EXPECT_EQ(data.outputFile, "/out/a.agents");
    EXPECT_EQ(data.spriteFiles, *chosen.spriteFiles);
    // The record's own ATT list, shared: the slot's files of the "Body Data" folder.
    EXPECT_EQ(data.attFiles, state->attFiles());
    // Stops the test here on a null list, which the next line would dereference.
    ASSERT_TRUE(data.attFiles);
    EXPECT_EQ(data.attFiles->getData(), std::vector<std::string>{project.folder + "/Body Data/a04a.att"});

    // A later request gets the same data; only its output file follows the request.
    const auto again = state->toCompileData(false, "/out/b.agents");
    EXPECT_EQ(again.outputFile, "/out/b.agents");
    EXPECT_EQ(again.name, data.name);
    EXPECT_EQ(again.attFiles, data.attFiles);
    // Asking for the first path again after the second shows that the output file comes from the
    // request at hand, not from the one before.
    EXPECT_EQ(state->toCompileData(false, "/out/a.agents").outputFile, "/out/a.agents");
    // A copy of the record is a record of its own, with its own ATT list.
    EXPECT_NE(DedurState(*state).toCompileData(false, "/out/a.agents").attFiles, data.attFiles);
}

}  // namespace
}  // namespace ovicraft::state
