/*
 * Runs the scan and compile commands on a sample project and checks how they treat file names that
 * the game or Windows could not keep apart or store. Scan only reports such names and still exits
 * 0, while compile refuses with exit code 1 and leaves no output file. Where compile succeeds, the
 * finished agent is read back and the names of its blocks are checked. The refusal tables compare
 * the whole error text, so any change of wording in the program must be made here too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "project_fixture.hpp"

namespace ovicraft::cli::testing {
namespace {

// The line of the text that holds `part`, without its line break; empty when none does.
std::string lineWith(const std::string& text, const std::string& part) {
    // Only the first place where the part occurs counts; a later line that also holds it is not
    // looked at.
    const auto at = text.find(part);
    if (at == std::string::npos) return "";
    const auto start = text.rfind('\n', at);
    const auto begin = start == std::string::npos ? 0 : start + 1;
    // On a last line without a line break, find gives npos and the count stays huge, which substr
    // cuts to the end of the text. For "ab\ncd" and "d", begin is 3 and the result is "cd".
    return text.substr(begin, text.find('\n', at) - begin);
}

// The parts may stand in any order, but case matters. An empty line, which lineWith gives when
// nothing matched, fails for any part that is not empty.
bool holdsAll(const std::string& line, const std::vector<std::string>& parts) {
    return std::ranges::all_of(parts, [&](const std::string& part) { return line.find(part) != std::string::npos; });
}

// Three files the game would install as one: a04z.c16, A04Z.C16 and Images/a04z.c16.
TEST(AgentNames, ScanReportsAndCompileRefusesFilesTheGameTakesForOne) {
    SampleProject project;
    fs::create_directories(project.folder / "Images");
    // The two names differ only in case, so this needs a file system that tells them apart; on one
    // that does not, copy_file would fail because source and target are the same file.
    fs::copy_file(project.sprite("a04z.c16"), project.sprite("A04Z.C16"));
    fs::copy_file(project.sprite("a04z.c16"), project.folder / "Images" / "a04z.c16");
    const std::vector<std::string> names{"a04z.c16", "A04Z.C16", "Images/a04z.c16"};

    const auto scan = runOvicraft({"scan", project.str()});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_NE(scan.out.find("Names the game cannot install (compile refuses an egg with them):\n"), std::string::npos)
        << scan.out;
    EXPECT_TRUE(holdsAll(lineWith(scan.out, "would be installed as one file"), names)) << scan.out;
    const auto json = nlohmann::json::parse(runOvicraft({"scan", project.str(), "--json"}).out);
    // Three clashing files make one problem that names them all, not one for each pair. The
    // assertion stops the test before element 0 is read from an empty list.
    ASSERT_EQ(json["nameProblems"].size(), 1u) << json.dump();
    EXPECT_TRUE(holdsAll(json["nameProblems"][0].get<std::string>(), names));

    const auto out = project.outside("egg.agents");
    const auto compile = runOvicraft({"compile", project.str(), "-o", out});
    EXPECT_EQ(compile.exitCode, 1);
    const auto line = lineWith(compile.err, "would be installed as one file");
    EXPECT_TRUE(line.starts_with("ovicraft compile: ")) << compile.err;
    EXPECT_TRUE(holdsAll(line, names)) << compile.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST(AgentNames, TheEggAndItsGlyphsMustNotTakeTheNameOfAFile) {
    SampleProject project;
    const auto out = project.outside("egg.agents");
    // The names clash only after the program has completed them: "--genome-name x" becomes x.gen,
    // which equals the egg name X.gen once case is ignored.
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--name", "A04Z.c16"},
         "ovicraft compile: the egg's name \"A04Z.c16\" is also the name of a04z.c16 in the agent; the game would "
         "confuse the two and fail to install the egg's files\n"},
        {{"--male-glyph-name", "b04z"},
         "ovicraft compile: b04z.c16 and the male glyph b04z.c16 would be installed as one file: the game does not "
         "tell their names apart, as it ignores case\n"},
        {{"--name", "X.gen", "--genome-name", "x"},
         "ovicraft compile: the egg's name \"X.gen\" is also the name of the genome x.gen in the agent; the game "
         "would confuse the two and fail to install the egg's files\n"},
    };
    for (const auto& c : cases) {
        // The cases share one output path, so a file left behind by one of them would make the
        // later ones fail as well.
        std::vector<std::string> args{"compile", project.str(), "-o", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = runOvicraft(args);
        EXPECT_EQ(result.exitCode, 1) << c.message;
        EXPECT_EQ(result.err, c.message);
        EXPECT_FALSE(fs::exists(out));
    }

    // Both glyphs under one name are one file, by design: the female glyph's.
    const auto same = runOvicraft({"compile", project.str(), "-o", out, "--male-glyph-name", "egg",
                                   "--female-glyph-name", "egg"});
    ASSERT_EQ(same.exitCode, 0) << same.err;
    const auto files = fileBlockNames(readAgent(out));
    // A count of 2 would mean that each glyph was stored on its own under the same name.
    EXPECT_EQ(std::ranges::count(files, "egg.c16"), 1);

    // A folder named like a sprite makes an egg of that name unless --name is given: scan says so.
    const auto renamed = project.root.path() / "b04z.c16";
    // From here on project.folder names nothing that exists, so this step has to come after the
    // compile runs above.
    fs::rename(project.folder, renamed);
    const auto scan = runOvicraft({"scan", renamed.string()});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_NE(scan.out.find("  the egg's name \"b04z.c16\" is also the name of b04z.c16 in the agent"),
              std::string::npos)
        << scan.out;
}

// Players install eggs on Windows; the game stores names in Windows-1252.
TEST(AgentNames, NamesTheGamesPlatformCannotHoldAreRefusedAndAutomaticNamesAvoidThem) {
    SampleProject project;
    const auto out = project.outside("egg.agents");
    // The messages name only the first character that is refused: "<" is reported although ">",
    // "|" and "?" follow it, and of the UTF-8 name only its first letter, the bytes D0 9F, is
    // quoted.
    const struct {
        std::vector<std::string> options;
        std::string message;
    } refused[] = {
        {{"--name", "\xD0\x9F\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB8\xD1\x81\xD1\x82\xD1\x8B\xD0\xB9"},
         "ovicraft compile: Egg name \"\xD0\x9F\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB8\xD1\x81\xD1\x82\xD1\x8B\xD0\xB9\" "
         "cannot be stored in the agent: Windows-1252, the game's encoding, cannot store \"\xD0\x9F\" (U+041F)\n"},
        {{"--genome-name", "norn.a<b>c|d?e.f.cfe.gen"},
         "ovicraft compile: Genome file name \"norn.a<b>c|d?e.f.cfe.gen\" cannot name a file in the agent: it holds "
         "\"<\", which Windows does not allow in a file name\n"},
        {{"--female-glyph-name", "con"},
         "ovicraft compile: Female glyph file name \"con\" cannot name a file in the agent: Windows keeps the name "
         "\"con\" for a device\n"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args{"compile", project.str(), "-o", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = runOvicraft(args);
        EXPECT_EQ(result.exitCode, 1) << c.message;
        EXPECT_EQ(result.err, c.message);
        EXPECT_FALSE(fs::exists(out));
    }

    // An egg name that is no file name is fine: the automatic names leave out what Windows refuses.
    const auto named = runOvicraft({"compile", project.str(), "-o", out, "--name", "Norn.A<b>c|D?e.f \xC3\x9C" "ber"});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    const auto agent = readAgent(out);
    // The name is kept as given, in UTF-8. The literal is split before "ber" because b and e are
    // hex digits and would be read as part of the \x escape.
    EXPECT_EQ(agent.blocks.front().name, "Norn.A<b>c|D?e.f \xC3\x9C" "ber");
    const auto files = fileBlockNames(agent);
    // For the genome the name is put in lower case, Ü (C3 9C) to ü (C3 BC) included, and the space
    // and the refused characters turn into dots.
    EXPECT_NE(std::ranges::find(files, "norn.a.b.c.d.e.f.\xC3\xBC" "ber.cfe.gen"), files.end());
    // The glyph's name is stricter: the dots become underscores too, and the space and the Ü
    // together leave a single one, so "f Über" gives "f_ber".
    EXPECT_NE(std::ranges::find(files, "norn_a_b_c_d_e_f_ber_male_glyph.c16"), files.end());
}

}  // namespace
}  // namespace ovicraft::cli::testing
