/*
 * Runs the agent build and agent unpack commands on files in temporary folders and checks exit
 * codes, messages and the agents written. blocksOf and tagsOf read a result back through the PRAY
 * reader, so most comparisons are about content, while exact file bytes are compared where the
 * layout itself matters. Builds start from PRAY sources and from CAOS2PRAY scripts; foreignAgent
 * supplies an awkward hand-made agent for the unpack tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bytes/compressor.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/tests/pray_fixture.hpp"
#include "project_fixture.hpp"
#include "sprite_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace ovicraft::pray::fixtures;
using ovicraft::cli::testing::filesBelow;
using ovicraft::cli::testing::numberedC16;
using ovicraft::cli::testing::runOvicraft;
using ovicraft::cli::testing::SampleProject;
using ovicraft::pray::PrayFileIntTag;
using ovicraft::pray::PrayFileStringTag;
using ovicraft::testing::TempDir;
namespace fs = std::filesystem;

// Opened as binary so that CR LF and bytes above 0x7F arrive unchanged on any platform.
Bytes fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// What an agent says, block by block, exactly as its bytes hold it: the type and name bytes,
// the compression flag and the data once inflated (a tag block's tags in their order).
struct BlockAsStored {
    std::string type;
    std::string name;
    bool compressed = false;
    Bytes data;

    // Compares the compression flag as well, so two agents with equal data but different storage
    // count as different.
    bool operator==(const BlockAsStored&) const = default;
};

// Keeps the blocks in file order, so comparing two results also compares the order of their
// blocks.
std::vector<BlockAsStored> blocksOf(const fs::path& agent) {
    const auto bytes = fileBytes(agent);
    std::vector<BlockAsStored> blocks;
    // One counter is handed to the reading of all the agent's blocks rather than a new one for
    // each.
    std::uint64_t inflated = 0;
    for (const auto& stored : ovicraft::pray::readStoredPrayBlocks(bytes)) {
        blocks.push_back({stored.exactType, stored.exactName, stored.compressed(),
                          ovicraft::pray::readPrayBlock(stored, inflated).data});
    }
    return blocks;
}

// GoogleTest prints a failed comparison through this, so a message shows a block's size instead of
// thousands of raw bytes.
std::ostream& operator<<(std::ostream& out, const BlockAsStored& block) {
    return out << block.type << " \"" << block.name << "\" " << (block.compressed ? "zlib " : "stored ")
               << block.data.size() << " bytes";
}

// Only for blocks whose data is a tag list, such as AGNT and DSAG; the data of a FILE block is no
// such list.
ovicraft::pray::PrayFileTags tagsOf(const BlockAsStored& block) {
    return ovicraft::pray::parseTagBlockData(block.data, ovicraft::pray::TagText::Exact);
}

const std::string MAIN_COS = "inst\r\nouts \"caf\xE9\"\r\n";  // Windows-1252, CR LF

// A source in the common layout of both builders, and what either one alone accepts: a
// comment, a negative number, an escape, a tag given twice, statements sharing a line.
TEST(AgentBuild, ASourceGivesTheAgentItDescribes) {
    TempDir dir;
    dir.write("src/scripts/main.cos", MAIN_COS);
    // 4000 equal bytes shrink well and the four of tiny.bin cannot, so the two files take the two
    // sides of the choice to compress.
    dir.write("src/sub/data.bin", std::string(4000, 'x'));
    dir.write("src/tiny.bin", "tiny");
    const auto source = dir.write("src/agent.pray.txt",
                                  "\"en-GB\"  (- a note -)\n"
                                  "group AGNT \"Caf\xC3\xA9 Agent\"\n"
                                  "\"Agent Type\" 0\n"
                                  "\"Zeta\" -5 \"Alpha\" \"a \\\"quoted\\\" word\"\n"
                                  "\"Script 1\" @ \"scripts/main.cos\"\n"
                                  "\"Alpha\" \"again\"\n"
                                  "inline FILE \"data.bin\" \"sub/data.bin\"\n"
                                  "inline FILE \"tiny.bin\" \"tiny.bin\"");
    const auto result = runOvicraft({"agent", "build", source.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("agent.pray.txt:6:1: the tag \"Alpha\" is given again in this group (first on line 4)"),
              std::string::npos)
        << result.err;
    // Without -o the agent lands beside its source, and both endings of agent.pray.txt are dropped
    // from its name.
    const auto output = dir.path() / "src/agent.agents";
    EXPECT_EQ(result.out, "Wrote " + output.string() + " (3 blocks) from " + source.string() + "\n");

    const auto blocks = blocksOf(output);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].type, "AGNT");
    EXPECT_EQ(blocks[0].name, "Caf\xC3\xA9 Agent");  // the byte E9 read exactly
    const auto tags = tagsOf(blocks[0]);
    // Integer and string tags are held in two lists, so the source's mixing of the two kinds does
    // not show here; within each list the source's order stays.
    EXPECT_EQ(tags.intTags, (std::vector<PrayFileIntTag>{{"Agent Type", 0}, {"Zeta", -5}}));
    // The script's single byte E9 is expected as C3 A9, its UTF-8 form, while its CR LF line ends
    // stay as they were.
    EXPECT_EQ(tags.stringTags, (std::vector<PrayFileStringTag>{{"Alpha", "a \"quoted\" word"},
                                                               {"Script 1", "inst\r\nouts \"caf\xC3\xA9\"\r\n"},
                                                               {"Alpha", "again"}}));
    // Compressed only where that makes the block smaller.
    EXPECT_EQ(blocks[1], (BlockAsStored{"FILE", "data.bin", true, Bytes(4000, 'x')}));
    EXPECT_EQ(blocks[2], (BlockAsStored{"FILE", "tiny.bin", false, text("tiny")}));

    // With --store even data.bin, which was compressed above, must be stored plain.
    const auto stored =
        runOvicraft({"agent", "build", source.string(), "--store", "-o", (dir.path() / "stored.agents").string()});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    for (const auto& block : blocksOf(dir.path() / "stored.agents")) EXPECT_FALSE(block.compressed) << block;
}

// The smallest agent, byte for byte: its 26 bytes of tags would grow compressed, so they are
// stored; the source ends without a line end.
TEST(AgentBuild, ABlockThatWouldGrowIsStored) {
    TempDir dir;
    const auto source = dir.write("agent.txt", "\"en-GB\"\n\ngroup AGNT \"No Final Newline\"\n\"Agent Type\" 0");
    const auto output = dir.path() / "agent.agents";
    ASSERT_EQ(runOvicraft({"agent", "build", source.string()}).exitCode, 0);
    // The tags are one integer tag, a name length of 10, the name, the value 0 and a count of no
    // string tags: 4 + 4 + 10 + 4 + 4 = 26 bytes.
    EXPECT_EQ(fileBytes(output), text("PRAY") + storedBlock("AGNT", "No Final Newline",
                                                            u32(1) + u32(10) + text("Agent Type") + u32(0) + u32(0)));
    // 4 bytes of "PRAY", 144 of block header and the 26 of tags.
    EXPECT_EQ(fileBytes(output).size(), 174u);
}

TEST(AgentBuild, FilesOutsideTheSourcesFolderAreReadOnlyWhenAllowed) {
    TempDir dir;
    dir.write("private.txt", "secret");
    dir.write("src/ok.bin", "ok");
    fs::create_symlink(dir.path() / "private.txt", dir.path() / "src/link.bin");
    // Three ways out of the source's folder: a relative path that climbs, an absolute path, and a
    // link that sits inside but points outside. The message must name the real target, so for
    // link.bin it tells of private.txt.
    const struct {
        std::string file;
        std::string leadsTo;
    } cases[] = {
        {"../private.txt", (dir.path() / "private.txt").string()},
        {(dir.path() / "private.txt").string(), (dir.path() / "private.txt").string()},
        {"link.bin", (dir.path() / "private.txt").string()},
    };
    for (const auto& c : cases) {
        const auto source = dir.write("src/agent.txt",
                                      "\"en-GB\"\ninline FILE \"ok.bin\" \"ok.bin\"\n"
                                      "group AGNT \"A\" \"Secret\" @ \"" +
                                          c.file + "\"\n");
        const auto output = dir.path() / "src/agent.agents";
        const auto refused = runOvicraft({"agent", "build", source.string()});
        EXPECT_EQ(refused.exitCode, 1) << c.file;
        EXPECT_EQ(refused.err, "ovicraft agent build: " + source.string() + ":3:16: \"" + c.file +
                                   "\" leads outside the source's folder (to \"" + c.leadsTo +
                                   "\"); give --allow-outside to read it\n");
        // A refused build leaves no agent, not even one with the permitted block alone.
        EXPECT_FALSE(fs::exists(output)) << c.file;

        const auto allowed = runOvicraft({"agent", "build", source.string(), "--allow-outside"});
        ASSERT_EQ(allowed.exitCode, 0) << allowed.err;
        EXPECT_NE(allowed.err.find(c.leadsTo), std::string::npos) << allowed.err;  // named in a warning
        // The AGNT block is the second one, after ok.bin, hence index 1.
        EXPECT_EQ(tagsOf(blocksOf(output).at(1)).stringTags, (std::vector<PrayFileStringTag>{{"Secret", "secret"}}));
        // Removed so that the next case's check for a missing output judges its own refusal and
        // not this success.
        fs::remove(output);
    }
}

TEST(AgentBuild, EveryFaultIsToldAndNoAgentIsWritten) {
    TempDir dir;
    dir.write("src/junk.c16", "not a sprite");
    dir.write("src/good.txt", "\"en-GB\"\ngroup AGNT \"Good\"\n");
    // One kind of fault per case: two missing files told together, data that is not the sprite its
    // name claims, a sprite given to a block that needs tags, a text that is neither kind of
    // source, and an integer too large for 32 bits. In the last, column 24 is where the number
    // starts, after group AGNT "A" "Count".
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"\"en-GB\"\ngroup AGNT \"A\"\n\"S\" @ \"gone.cos\"\ninline FILE \"b\" \"missing.bin\"\n",
         "src/agent.txt:3:1: cannot find \"gone.cos\" (looked for \"" + (dir.path() / "src/gone.cos").string() +
             "\")\nsrc/agent.txt:4:1: cannot find \"missing.bin\" (looked for \"" +
             (dir.path() / "src/missing.bin").string() + "\")"},
        {"\"en-GB\"\ninline FILE \"x.c16\" \"junk.c16\"\n",
         "src/agent.txt:2:1: \"" + (dir.path() / "src/junk.c16").string() +
             "\" cannot be the data of block FILE \"x.c16\": it is not a C16 sprite"},
        {"\"en-GB\"\ninline AGNT \"x\" \"junk.c16\"\n",
         "src/agent.txt:2:1: \"" + (dir.path() / "src/junk.c16").string() +
             "\" cannot be the data of block AGNT \"x\": a AGNT block must hold tags"},
        {"inst\nouts \"no directives\"\n",
         "src/agent.txt: neither a PRAY source (which begins with the \"en-GB\" marker) nor a CAOS2PRAY script "
         "(which has lines beginning with \"*#\")"},
        {"\"en-GB\"\ngroup AGNT \"A\" \"Count\" 99999999999\n", "src/agent.txt:2:24: the integer 99999999999"},
    };
    for (const auto& c : cases) {
        // Rewritten for each case, while junk.c16 and good.txt stay the same throughout.
        dir.write("src/agent.txt", c.source);
        // Both sources or neither: the good one is not written either.
        const auto result =
            ovicraft::testing::runProcess({OVICRAFT_EXECUTABLE, "agent", "build", "src/good.txt", "src/agent.txt"},
                                          {.workingDirectory = dir.path().string()});
        EXPECT_EQ(result.exitCode, 1) << c.source;
        // The program runs inside the temporary folder with relative arguments, so its messages
        // begin with src/agent.txt; the files it looked for are told by their full paths.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Just the three inputs may remain, so neither an agent nor a temporary file was left
        // behind.
        EXPECT_EQ(filesBelow(dir.path() / "src"), (std::vector<std::string>{"agent.txt", "good.txt", "junk.c16"}));
    }
}

// The notes' example script, with the faults of the other builder mended: the blocks come in
// directive order, the tags are shared, the remove script stops at endm and the script keeps
// its own text; the agent goes where Pray-File says, beside the script.
TEST(AgentBuild, ACaos2PrayScriptGivesItsBlocks) {
    TempDir dir;
    dir.write("src/lnkr.c16", numberedC16(1));
    dir.write("src/extra.cos", "scrp 1 2 3 4\nendm\n");
    // C3-Name has no value here and is expected to take the name given by DS-Name, so that both
    // blocks are called Linker.
    const std::string script =
        "*# Pray-File \"linker.agents\"\n*# DS-Name \"Linker\"\n*# C3-Name\n*# depend shared.catalogue\n"
        "*# attach lnkr.c16\n*# anim = \"0 1 2 255\"\n*# link \"extra.cos\"\n*# Strange-Directive\n"
        "inst\nouts \"main script\"\nrscr\nouts \"bye\"\nendm\nscrp 1 2 3 5\nendm\n";
    const auto source = dir.write("src/linker.cos", script);
    const auto result = runOvicraft({"agent", "build", source.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("linker.cos:8:"), std::string::npos) << result.err;  // the unknown directive
    const auto blocks = blocksOf(dir.path() / "src/linker.agents");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].type + " " + blocks[0].name, "DSAG Linker");
    EXPECT_EQ(blocks[1].type + " " + blocks[1].name, "AGNT Linker");
    // The compressed flag is compared with itself, so this checks type, name and data and leaves
    // open how the sprite is stored.
    EXPECT_EQ(blocks[2], (BlockAsStored{"FILE", "lnkr.c16", blocks[2].compressed, numberedC16(1)}));
    EXPECT_EQ(blocks[0].data, blocks[1].data);
    const auto tags = tagsOf(blocks[0]);
    // Two dependencies: the catalogue named by depend and the attached sprite, expected in
    // categories 7 and 2. Two scripts: the source itself and the linked extra.cos.
    EXPECT_EQ(tags.intTags, (std::vector<PrayFileIntTag>{{"Agent Type", 0},
                                                         {"Dependency Count", 2},
                                                         {"Dependency Category 1", 7},
                                                         {"Dependency Category 2", 2},
                                                         {"Script Count", 2}}));
    // Script 1 is the entire source, directives included. The remove script runs from rscr to the
    // first endm, so scrp 1 2 3 5 after it stays out.
    EXPECT_EQ(tags.stringTags, (std::vector<PrayFileStringTag>{{"Agent Animation String", "0 1 2 255"},
                                                               {"Dependency 1", "shared.catalogue"},
                                                               {"Dependency 2", "lnkr.c16"},
                                                               {"Script 1", script},
                                                               {"Script 2", "scrp 1 2 3 4\nendm\n"},
                                                               {"Remove script", "rscr\nouts \"bye\"\nendm\n"}}));
}

TEST(AgentBuild, ACaos2PrayScriptsFaultsAreAllListed) {
    TempDir dir;
    const struct {
        std::string script;
        std::vector<std::string> messages;
    } cases[] = {
        {"*# C3-Name \"A\"\n*# Agent Type = -\n*# attach \"x.zzz\"\ninst\n", {"bad.cos:2:", "bad.cos:3:"}},
        {"*# Pray-File \"../elsewhere.agents\"\n*# C3-Name \"A\"\ninst\n",
         {"the Pray-File \"../elsewhere.agents\" is not a file name"}},
    };
    for (const auto& c : cases) {
        const auto source = dir.write("bad.cos", c.script);
        const auto result = ovicraft::testing::runProcess({OVICRAFT_EXECUTABLE, "agent", "build", "bad.cos"},
                                                          {.workingDirectory = dir.path().string()});
        EXPECT_EQ(result.exitCode, 1) << c.script;
        for (const auto& message : c.messages) EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        // The script alone is left, so a faulty build wrote nothing.
        EXPECT_EQ(filesBelow(dir.path()), (std::vector<std::string>{"bad.cos"}));
        // caos check lists the same directive faults beside the script's own.
        if (c.messages.size() > 1) {
            // Reached only by the case with two messages. caos check prints its findings to
            // standard output, where agent build uses standard error.
            const auto checked = ovicraft::testing::runProcess({OVICRAFT_EXECUTABLE, "caos", "check", "bad.cos"},
                                                               {.workingDirectory = dir.path().string()});
            EXPECT_EQ(checked.exitCode, 1);
            for (const auto& message : c.messages)
                EXPECT_NE(checked.out.find(message), std::string::npos) << checked.out;
        }
    }
}

// An agent from another writer: tags in no order and given twice, a block compressed although
// it grows, names and values whose bytes are not all text (the undefined 0x81, UTF-8-looking
// C3 A9, control characters), a script with CR LF, hostile file names, a block type this
// program does not know.
Bytes foreignAgent() {
    // The first list holds integer tags and the second string tags. Zeta comes twice with
    // different values, so a reader that kept tags in a map would lose one; the 300 letters make a
    // value too long to sit comfortably on a source line.
    const auto tags = tagData({{{"Zeta", 1}, {"Agent Type", 0}, {"Zeta", -2}},
                               {{"Script 1", "inst\r\nouts \"x\"\r\n*# a directive\r\n"},
                                {"Name \xC3\xA9\x81", "caf\xE9 \x81\x9D\x01\x7F"},
                                {"Empty", ""},
                                {"Long", std::string(300, 'l')}}});
    // "CON" is a reserved device name on Windows and "con" differs from it only in case, so they
    // must be renamed and also kept apart. "agent.txt" could clash with a source of that name, and
    // the PHOT name holds a slash and a terminal escape. The last block has an empty name and no
    // tags.
    return text("PRAY") + compressedBlock("AGNT", "Foreign \x81 Agent", tags) +
           compressedBlock("FILE", "tiny.c16x", text("ab")) + storedBlock("FILE", "../../escape.txt", text("one")) +
           storedBlock("FILE", "CON", text("two")) + storedBlock("FILE", "con", text("three")) +
           storedBlock("FILE", "agent.txt", text("four")) + storedBlock("PHOT", "a/b\x1b[2J", text("five")) +
           storedBlock("DSAG", "", tagData({}));
}

// Takes three agents through unpack and build: an egg from compile, the foreign agent, and one
// built from a CAOS2PRAY script. The outcome must hold whoever wrote the agent.
TEST(AgentUnpack, BuildingTheUnpackedSourceGivesBackTheSameAgent) {
    TempDir dir;
    SampleProject project;
    const auto egg = (dir.path() / "egg.agents").string();
    ASSERT_EQ(runOvicraft({"compile", project.str(), "-o", egg}).exitCode, 0);
    const auto foreign = dir.write("foreign.agents", foreignAgent());
    dir.write("script/lnkr.c16", numberedC16(2));
    const auto script = dir.write("script/linker.cos",
                                  "*# C3-Name \"Linker\"\n*# attach lnkr.c16\n"
                                  "inst\r\nouts \"x\"\r\nrscr\r\nouts \"bye\"\r\n");
    ASSERT_EQ(runOvicraft({"agent", "build", script.string()}).exitCode, 0);
    const auto built = dir.path() / "script/linker.agents";
    for (const auto& agent : {fs::path(egg), foreign, built}) {
        // Named after the agent's stem, so the three unpacked folders do not meet.
        const auto folder = dir.path() / ("unpacked-" + agent.stem().string());
        const auto unpacked = runOvicraft({"agent", "unpack", agent.string(), "-o", folder.string(), "--json"});
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
        const auto report = nlohmann::json::parse(unpacked.out);
        // The report tells where the source was written, so the test need not know how unpack
        // names it.
        const auto source = report.at("source").get<std::string>();
        const auto rebuilt = dir.path() / (agent.stem().string() + "-again.agents");
        const auto again = runOvicraft({"agent", "build", source, "-o", rebuilt.string()});
        ASSERT_EQ(again.exitCode, 0) << again.err;
        // Blocks are compared, not file bytes. The flag counts too, so tiny.c16x, which was
        // compressed although it grew, must come back compressed.
        EXPECT_EQ(blocksOf(rebuilt), blocksOf(agent)) << agent;
    }
}

TEST(AgentUnpack, NamesInsideTheAgentNeverLeaveTheFolder) {
    TempDir dir;
    const auto agent = dir.write("foreign.agents", foreignAgent());
    const auto folder = dir.path() / "out";
    const auto result = runOvicraft({"agent", "unpack", agent.string(), "-o", folder.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Slashes and control characters become underscores: ../../escape.txt turns into
    // .._.._escape.txt. CON gets a leading underscore, and con also a number, since the two would
    // be one file where case is ignored. In the tag name, C3 and A9 are read as two Windows-1252
    // characters and so appear as four UTF-8 bytes, while the undefined 81 becomes an underscore.
    // The source is foreign.txt, after the agent.
    EXPECT_EQ(filesBelow(dir.path()),
              (std::vector<std::string>{"foreign.agents", "out/.._.._escape.txt", "out/Foreign _ Agent - Long.txt",
                                        "out/Foreign _ Agent - Name \xC3\x83\xC2\xA9_.txt",
                                        "out/Foreign _ Agent - Script 1.cos", "out/_CON", "out/_con (2)", "out/a_b_[2J",
                                        "out/agent.txt", "out/foreign.txt", "out/tiny.c16x"}));

    // An existing folder is refused, and with --force a link planted in it is never written through.
    const auto again = runOvicraft({"agent", "unpack", agent.string(), "-o", folder.string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("it exists; give --force"), std::string::npos) << again.err;
    // The link takes the place of a file the unpack is bound to write, and it points at the agent
    // itself.
    fs::remove(folder / "_CON");
    fs::create_symlink(dir.path() / "foreign.agents", folder / "_CON");
    const auto planted = runOvicraft({"agent", "unpack", agent.string(), "-o", folder.string(), "--force"});
    EXPECT_EQ(planted.exitCode, 1);
    EXPECT_NE(planted.err.find("it is a symbolic link, and an unpack never writes through one"), std::string::npos)
        << planted.err;
    // The agent is the link's target, so its unchanged bytes show that nothing was written through
    // the link.
    EXPECT_EQ(fileBytes(agent), foreignAgent());
}

}  // namespace
