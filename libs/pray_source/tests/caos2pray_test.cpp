#include "pray_source/caos2pray.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pray_source/pray_source_exception.hpp"
#include "pray_source/source_text.hpp"
#include "support/fuzz_seeds.hpp"
#include "pray_source/tests/source_bytes.hpp"

namespace ovicraft::pray_source {
namespace {

using Strings = std::vector<std::string>;

using testing::bytesOf;

// Every script a test reads is also a seed of the fuzz target.
Caos2PraySource read(const bytes::Bytes& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    ovicraft::testing::writeFuzzSeed("fuzz_caos2pray", std::to_string(std::hash<std::string>{}(text)), bytes);
    return parseCaos2Pray(bytes, "agent.cos");
}

Caos2PraySource read(const std::string& text) { return read(bytesOf(text)); }

std::string shown(const SourceTagValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return "\"" + *text + "\"";
    return "@\"" + std::get<FileReference>(value).path + "\"";
}

// The blocks, one a line: `TYPE "name"` for a group, `FILE "name" <- "file"` for a file.
std::string blocksOf(const Caos2PraySource& script) {
    std::string shownBlocks;
    for (const auto& block : script.source.blocks) {
        if (const auto* group = std::get_if<SourceGroup>(&block)) {
            shownBlocks += group->type + " \"" + group->name + "\"\n";
        } else {
            const auto& file = std::get<SourceInline>(block);
            shownBlocks += file.type + " \"" + file.name + "\" <- \"" + file.file + "\"\n";
        }
    }
    return shownBlocks;
}

const SourceGroup* firstGroup(const Caos2PraySource& script) {
    for (const auto& block : script.source.blocks) {
        if (const auto* group = std::get_if<SourceGroup>(&block)) return group;
    }
    return nullptr;
}

// The shared tags in order, "Script 1" left out (the cases check it is the whole text).
Strings tagsOf(const Caos2PraySource& script) {
    Strings tags;
    if (const auto* group = firstGroup(script)) {
        for (const auto& tag : group->tags) {
            if (tag.name != "Script 1") tags.push_back(tag.name + "=" + shown(tag.value));
        }
    }
    return tags;
}

std::optional<SourceTagValue> tagValue(const SourceGroup& group, const std::string& name) {
    for (const auto& tag : group.tags) {
        if (tag.name == name) return tag.value;
    }
    return std::nullopt;
}

// Every name block carries the one tag set, with the script's whole text as "Script 1".
void expectSharedTags(const Caos2PraySource& script, const std::string& text) {
    const auto* first = firstGroup(script);
    if (first == nullptr) return;
    EXPECT_EQ(tagValue(*first, "Script 1"), SourceTagValue(text));
    for (const auto& block : script.source.blocks) {
        if (const auto* group = std::get_if<SourceGroup>(&block)) {
            EXPECT_EQ(group->tags, first->tags);
        }
    }
}

const std::string REMOVE = "rscr\nouts \"bye\"\n";

// The notes' example, with the dependency named by its file name and the remove script kept
// apart from what follows it.
TEST(Caos2Pray, BuildsTheExampleScript) {
    const std::string text =
        "*# DS-Name \"Linker\"\n"
        "*# C3-Name\n"
        "*# depend shared.catalogue\n"
        "*# attach lnkr.c16\n"
        "*# anim = \"0 1 2 255\"\n"
        "inst\n"
        "outs \"main script\"\n" +
        REMOVE;
    const auto script = read(text);
    EXPECT_EQ(script.errors, Strings{});
    EXPECT_EQ(script.source.warnings, Strings{});
    EXPECT_EQ(script.prayFile, std::nullopt);
    EXPECT_EQ(blocksOf(script), "DSAG \"Linker\"\nAGNT \"Linker\"\nFILE \"lnkr.c16\" <- \"lnkr.c16\"\n");
    EXPECT_EQ(tagsOf(script),
              (Strings{"Agent Type=0", "Agent Animation String=\"0 1 2 255\"", "Dependency Count=2",
                       "Dependency 1=\"shared.catalogue\"", "Dependency Category 1=7", "Dependency 2=\"lnkr.c16\"",
                       "Dependency Category 2=2", "Script Count=1", "Remove script=\"" + REMOVE + "\""}));
    expectSharedTags(script, text);
    // Positions point at what made each block and tag, for the caller's messages.
    EXPECT_EQ(std::get<SourceGroup>(script.source.blocks[1]).position, (SourcePosition{2, 4}));
    EXPECT_EQ(std::get<SourceInline>(script.source.blocks[2]).position, (SourcePosition{4, 11}));
    EXPECT_EQ(firstGroup(script)->tags.back().position, (SourcePosition{8, 1}));
}

TEST(Caos2Pray, BuildsBlocksAndTagsFromEveryDirective) {
    const std::string name = "*# C3-Name \"A\"\n";
    const std::string base = "Dependency Count=0";
    const struct {
        std::string text;
        std::string blocks;
        Strings tags;  // the shared tags but "Agent Type" first and "Script 1"
        Strings warnings;
    } cases[] = {
        // Name blocks: C3-Name alone takes the last name given; XXXX-Name in any case.
        {"*# DS-Name \"D\"\n*# mach-name M\n*# C3-Name\n*# c3-NAME \"C\"\n*# C3-Name\n*# dsag-Name \"E\"\n",
         "DSAG \"D\"\nMACH \"M\"\nAGNT \"M\"\nAGNT \"C\"\nAGNT \"C\"\nDSAG \"E\"\n",
         {base, "Script Count=1"},
         {}},
        {"*# A.-_-name \"odd\"\n", "A.-_ \"odd\"\n", {base, "Script Count=1"}, {}},
        // Unknown directives, a ten-character "-Name" among them, are warnings.
        {name + "*# Foo-B-Name \"X\"\n*#   frobnicate 1 \"two\"\n*#\n*#   \n",
         "AGNT \"A\"\n",
         {base, "Script Count=1"},
         {"agent.cos:2:4: the directive 'Foo-B-Name' is unknown and is ignored",
          "agent.cos:3:6: the directive 'frobnicate' is unknown and is ignored"}},
        // A dependency and a FILE block are named by the file's name; its category comes from the extension.
        {name + "*# ATTACH \"Sprites/x.c16\" \"Sounds\\\\b.MNG\" e.S16\n*# depend \"a b/shared.catalogue\"\n",
         "AGNT \"A\"\nFILE \"x.c16\" <- \"Sprites/x.c16\"\nFILE \"b.MNG\" <- \"Sounds\\b.MNG\"\n"
         "FILE \"e.S16\" <- \"e.S16\"\n",
         {"Dependency Count=4", "Dependency 1=\"x.c16\"", "Dependency Category 1=2", "Dependency 2=\"b.MNG\"",
          "Dependency Category 2=1", "Dependency 3=\"e.S16\"", "Dependency Category 3=2",
          "Dependency 4=\"shared.catalogue\"", "Dependency Category 4=7", "Script Count=1"},
         {}},
        // Extensions beyond the six of the notes: a creature, a background, a sound.
        {name + "*# depend a.creature b.back c.ming\n",
         "AGNT \"A\"\n",
         {"Dependency Count=3", "Dependency 1=\"a.creature\"", "Dependency Category 1=10", "Dependency 2=\"b.back\"",
          "Dependency Category 2=6", "Dependency 3=\"c.ming\"", "Dependency Category 3=1", "Script Count=1"},
         {}},
        // The same file twice is one block and one dependency; depending on an attached file adds nothing.
        {name + "*# attach x.c16\n*# attach x.c16\n*# depend x.c16\n*# depend \"other/x.c16\"\n",
         "AGNT \"A\"\nFILE \"x.c16\" <- \"x.c16\"\n",
         {"Dependency Count=1", "Dependency 1=\"x.c16\"", "Dependency Category 1=2", "Script Count=1"},
         {"agent.cos:3:11: \"x.c16\" is attached again (first on line 2); it is attached once",
          "agent.cos:4:11: \"x.c16\" is a dependency already (line 2)",
          "agent.cos:5:11: \"x.c16\" is a dependency already (line 2)"}},
        // Attaching an inlined file or a dependency makes it both, once.
        {name + "*# inline a.c16\n*# attach a.c16\n*# depend b.wav\n*# attach \"s/b.wav\"\n",
         "AGNT \"A\"\nFILE \"a.c16\" <- \"a.c16\"\nFILE \"b.wav\" <- \"s/b.wav\"\n",
         {"Dependency Count=2", "Dependency 1=\"a.c16\"", "Dependency Category 1=2", "Dependency 2=\"b.wav\"",
          "Dependency Category 2=1", "Script Count=1"},
         {"agent.cos:3:11: \"a.c16\" is attached again (first on line 2); it is attached once"}},
        // `inline` files are blocks only; `link` and `rscr` files are scripts read by the caller.
        {name + "*# inline readme.txt \"data/a.bin\"\n*# link one.cos \"more/two.cos\"\n*# Rscr \"gone.cos\"\n",
         "AGNT \"A\"\nFILE \"readme.txt\" <- \"readme.txt\"\nFILE \"a.bin\" <- \"data/a.bin\"\n",
         {base, "Script Count=3", "Script 2=@\"one.cos\"", "Script 3=@\"more/two.cos\"", "Remove script=@\"gone.cos\""},
         {}},
        // Assignments: short names, white space kept inside a name, numbers in a name, negative values, escapes.
        {name + "*# desc = \"say \\\"hi\\\"\\n\\\\\"\n*# Desc=-1\n*# anim file = \"a.c16\"\n*# anim  file = 3\n"
                "*# Agent  Type\tTwo = 2\n*# Agent Animation String 2 = \"1 2\"\n*# \"Quoted\" key = 0\n",
         "AGNT \"A\"\n",
         {"Agent Description=\"say \"hi\"\n\\\"", "Desc=-1", "Agent Animation File=\"a.c16\"", "anim  file=3",
          "Agent  Type\tTwo=2", "Agent Animation String 2=\"1 2\"", "Quoted key=0", base, "Script Count=1"},
         {}},
        // "Agent Type" is preset and may be set; a name set again keeps its place and takes the later value.
        {name + "*# Key = 1\n*# Agent Type = 1\n*# Other = 2\n*# Key = \"one\"\n",
         "AGNT \"A\"\n",
         {"Key=\"one\"", "Other=2", base, "Script Count=1"},
         {"agent.cos:5:4: the tag \"Key\" is assigned again (first on line 2); this later value is kept"}},
        {"*# Pray-File \"out dir/linker.agents\"\n" + name, "AGNT \"A\"\n", {base, "Script Count=1"}, {}},
        // A `*#` after indentation is a comment, not a directive.
        {name + " *# C3-Name \"B\"\n\t*# attach x.c16\n", "AGNT \"A\"\n", {base, "Script Count=1"}, {}},
        // A script that only attaches files, with no CAOS, needs no name block.
        {"*# attach a.c16\n* just files\n\n*# inline b.bin\n",
         "FILE \"a.c16\" <- \"a.c16\"\nFILE \"b.bin\" <- \"b.bin\"\n",
         {},
         {}},
    };
    for (const auto& c : cases) {
        const auto script = read(c.text);
        EXPECT_EQ(script.errors, Strings{}) << c.text;
        EXPECT_EQ(blocksOf(script), c.blocks) << c.text;
        auto tags = tagsOf(script);
        if (!tags.empty()) {
            EXPECT_EQ(tags.front(),
                      c.text.find("Agent Type = 1") == std::string::npos ? "Agent Type=0" : "Agent Type=1")
                << c.text;
            tags.erase(tags.begin());
        }
        EXPECT_EQ(tags, c.tags) << c.text;
        EXPECT_EQ(script.source.warnings, c.warnings) << c.text;
        expectSharedTags(script, c.text);
    }
    EXPECT_EQ(read("*# Pray-File \"out dir/linker.agents\"\n" + name).prayFile, "out dir/linker.agents");
}

// The text is decoded as a PRAY source is; "Script 1" is the decoded text without its byte-order mark.
TEST(Caos2Pray, DecodesTheScriptAsAPraySourceIs) {
    const std::string text = "*# C3-Name \"Caf\xE9\"\r\n*# desc = \"\xE9t\xE9\"\r\nouts \"\xE9\"\r\n";
    const std::string utf8 = "*# C3-Name \"Caf\xC3\xA9\"\r\n*# desc = \"\xC3\xA9t\xC3\xA9\"\r\nouts \"\xC3\xA9\"\r\n";
    bytes::Bytes utf16le{0xFF, 0xFE};
    for (const char c : text) utf16le.insert(utf16le.end(), {static_cast<std::uint8_t>(c), 0});
    for (const auto& bytes : {bytesOf(text), bytesOf(utf8), bytesOf("\xEF\xBB\xBF" + utf8), utf16le}) {
        const auto script = read(bytes);
        EXPECT_EQ(script.errors, Strings{});
        EXPECT_EQ(blocksOf(script), "AGNT \"Caf\xC3\xA9\"\n");
        EXPECT_EQ(tagValue(*firstGroup(script), "Agent Description"), SourceTagValue(std::string("\xC3\xA9t\xC3\xA9")));
        expectSharedTags(script, utf8);
    }
    EXPECT_THROW(read(bytes::Bytes{0xFF, 0xFE, '*'}), PraySourceException);
}

TEST(Caos2Pray, FindsTheRemoveScriptWithoutTheScriptAfterIt) {
    const std::string name = "*# C3-Name \"A\"\n";
    const struct {
        std::string caos;
        std::optional<std::string> remove;
    } cases[] = {
        {"rscr\nouts \"a\"\nscrp 2 2 2 2\nouts \"b\"\nendm\n", "rscr\nouts \"a\"\n"},
        {"rscr\nouts \"a\"\niscr\nendm\n", "rscr\nouts \"a\"\n"},
        {"rscr\nouts \"a\"\nendm\nscrp 2 2 2 2\nendm\n", "rscr\nouts \"a\"\nendm\n"},
        {"rscr\nouts \"a\"\nendm\ninst\nRSCR\nouts \"b\"\n", "rscr\nouts \"a\"\nendm\nRSCR\nouts \"b\"\n"},
        {"rscr,outs \"a\"\nscrp 1 1 1 1\n", "rscr,outs \"a\"\n"},
        {"\trscr\touts \"a\"\n  * a comment\n  endm\nouts \"b\"\n", "\trscr\touts \"a\"\n  * a comment\n  endm\n"},
        {"rscr* say bye\nouts \"a\"", "rscr* say bye\nouts \"a\""},
        {"rscr\r\nouts \"a\"\r\nendm\r\nouts \"b\"\r\n", "rscr\r\nouts \"a\"\r\nendm\r\n"},
        // Directive lines are not CAOS, and are left out.
        {"rscr\n*# link two.cos\nouts \"a\"\n", "rscr\nouts \"a\"\n"},
        {"* rscr\n  *rscr\nouts \"rscr\"\nrscrx\n\n", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto script = read(name + c.caos);
        EXPECT_EQ(script.errors, Strings{}) << c.caos;
        const auto remove = tagValue(*firstGroup(script), "Remove script");
        EXPECT_EQ(remove, c.remove ? std::optional<SourceTagValue>(*c.remove) : std::nullopt) << c.caos;
    }
}

// Reading goes on after a fault, so that every one is listed.
TEST(Caos2Pray, ListsEveryFaultWithItsLineAndColumn) {
    const std::string name = "*# C3-Name \"A\"\n";
    const struct {
        std::string text;
        Strings errors;
    } cases[] = {
        {"", {"agent.cos:1:1: no block: give C3-Name, DS-Name or XXXX-Name"}},
        {"inst\n*# attach a.c16\n", {"agent.cos:1:1: no block: give C3-Name, DS-Name or XXXX-Name"}},
        {"*# desc = \"x\"\n", {"agent.cos:1:1: no block: give C3-Name, DS-Name or XXXX-Name"}},
        {name + "*# attach Sprites/x.c16\n*# C3-Name \"B\" \"C\"\n*# DS-Name\n*# attach\n",
         {"agent.cos:2:18: unexpected character '/'", "agent.cos:3:4: 'C3-Name' takes one argument, found 2",
          "agent.cos:4:4: 'DS-Name' takes one argument, found 0", "agent.cos:5:4: 'attach' names no file"}},
        {"*# C3-Name\n*# DS-Name \"D\"\n",
         {"agent.cos:1:4: 'C3-Name' without a name takes the last name given, and none is given before it "
          "(give C3-Name NAME, or DS-Name or XXXX-Name first)"}},
        {name + "*# Pray-File \"\"\n*# Pray-File a.agents\n*# pray-file b.agents\n*# Pray-File\n",
         {"agent.cos:2:14: 'Pray-File' needs a file name",
          "agent.cos:4:4: 'pray-file' is given again (first on line 3)",
          "agent.cos:5:4: 'Pray-File' takes one argument, found 0"}},
        {name + "*# attach notes.txt \"a/x.c16\" \"b/x.c16\" \"dir/\" \"..\"\n*# depend noext\n",
         {"agent.cos:2:11: no dependency category fits \"notes.txt\": the game installs a dependency by its "
          "file's extension",
          "agent.cos:2:31: 'attach' of \"b/x.c16\" and \"a/x.c16\" (line 2) would give two FILE blocks named "
          "\"x.c16\"",
          "agent.cos:2:41: 'attach' needs a file name, found \"dir/\"",
          "agent.cos:2:48: 'attach' needs a file name, found \"..\"",
          "agent.cos:3:11: no dependency category fits \"noext\": the game installs a dependency by its file's "
          "extension"}},
        {name + "*# inline \"" + std::string(128, 'n') + "\"\n*# DS-Name \"" + std::string(127, 'n') + "\"\n",
         {"agent.cos:2:11: the block name is longer than the 127 bytes a PRAY block name can hold (the name field "
          "keeps a NUL after it)"}},
        // Tags the build makes, however they are written.
        {name + "*# Script Count = 2\n*# dependency   CATEGORY\t1 = 3\n*# Remove script = \"x\"\n*# Script 1 = \"\"\n"
                "*# Dependency Count = 0\n*# Dependency 12 = \"a\"\n",
         {"agent.cos:2:4: the tag \"Script Count\" is made by the build from the directives",
          "agent.cos:3:4: the tag \"dependency   CATEGORY\\t1\" is made by the build from the directives",
          "agent.cos:4:4: the tag \"Remove script\" is made by the build from the directives",
          "agent.cos:5:4: the tag \"Script 1\" is made by the build from the directives",
          "agent.cos:6:4: the tag \"Dependency Count\" is made by the build from the directives",
          "agent.cos:7:4: the tag \"Dependency 12\" is made by the build from the directives"}},
        {name + "*# Key = 2147483648\n*# Key = -2147483649\n*# Key = word\n*# Key =\n*# = 5\n*# Key = 1 2\n"
                "*# Key = 1 = 2\n*# \"str\" x\n*# Key @ 1\n",
         {"agent.cos:2:10: the integer 2147483648 is outside the range of a tag's value (-2147483648 to 2147483647)",
          "agent.cos:3:10: the integer -2147483649 is outside the range of a tag's value (-2147483648 to "
          "2147483647)",
          "agent.cos:4:10: expected a number or a string as the value of \"Key\", found 'word'",
          "agent.cos:5:8: expected a number or a string as the value of \"Key\", found the end of the line",
          "agent.cos:6:4: expected a tag name before '='",
          "agent.cos:7:12: expected the end of the line after "
          "the value of \"Key\", found '2'",
          "agent.cos:8:12: expected the end of the line after the value of \"Key\", found '='",
          "agent.cos:9:4: expected a directive or 'name = value', found the string \"str\"",
          "agent.cos:10:8: unexpected character '@'"}},
        {name + "*# attach x.c16 (- a comment -)\n*# desc = \"open\n*# anim = \"a\\",
         {"agent.cos:2:17: unexpected character '('", "agent.cos:3:11: the string is never closed with '\"'",
          "agent.cos:4:11: the string is never closed with '\"'"}},
        // Text a PRAY file cannot hold, in a directive or in the CAOS; control characters shown escaped.
        {name + "*# desc = \"\xE2\x98\x83\"\n*# K\xE2\x98\x83 = 1\nouts \"\xE2\x98\x83\"\n*# depend \"\x1b]0;x.txt\"\n",
         {"agent.cos:2:11: the value of \"Agent Description\" holds U+2603, which a PRAY file (Windows-1252) "
          "cannot hold",
          "agent.cos:3:5: unexpected character U+2603",
          "agent.cos:4:7: the script holds U+2603, which a PRAY file (Windows-1252) cannot hold",
          "agent.cos:5:11: no dependency category fits \"\\x1b]0;x.txt\": the game installs a dependency by "
          "its file's extension"}},
        // The C1 controls of the five undefined codes are stored as those codes; any other is not.
        {name + "*# desc = \"\xC2\x81\xC2\x9D\"\nouts \"\xC2\x8D\"\n*# anim = \"\xC2\x85\"\nouts \"\xC2\x80\"\n",
         {"agent.cos:4:11: the value of \"Agent Animation String\" holds U+0085, which a PRAY file (Windows-1252) "
          "cannot hold",
          "agent.cos:5:7: the script holds U+0080, which a PRAY file (Windows-1252) cannot hold"}},
        {name + "*# rscr gone.cos\n*# rscr again.cos\n*# rscr\ninst\nrscr\nouts \"x\"\n",
         {"agent.cos:3:4: 'rscr' is given again (first on line 2)", "agent.cos:4:4: 'rscr' takes one argument, found 0",
          "agent.cos:2:4: the remove script is given twice: by this directive and by the rscr section from line 6"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.text).errors, c.errors) << c.text;
    }
}

// A hostile script must not make the reader hold far more than its own size.
TEST(Caos2Pray, BoundsWhatAScriptCanMakeTheReaderHold) {
    // Each name block holds a copy of the script's text: fifteen copies of 4 MiB fit, a sixteenth does not.
    std::string names;
    for (int i = 0; i < 20; ++i) names += "*# C3-Name \"A\"\n";
    const auto large =
        parseCaos2Pray(bytesOf(names + "*" + std::string(std::size_t{4} << 20, 'x') + "\n"), "agent.cos");
    ASSERT_EQ(large.errors.size(), 1u);
    EXPECT_EQ(large.errors[0].rfind("agent.cos:16:4: one name block too many: each holds a copy of the script's ", 0),
              0u)
        << large.errors[0];
    EXPECT_EQ(large.source.blocks.size(), 15u);

    // Past a thousand, faults are counted, not listed.
    std::string faults = "*# C3-Name \"A\"\n";
    for (int i = 0; i < 1005; ++i) faults += "*# Key = word\n*# unknown\n";
    const auto many = parseCaos2Pray(bytesOf(faults), "agent.cos");
    ASSERT_EQ(many.errors.size(), 1001u);
    EXPECT_EQ(many.errors[999],
              "agent.cos:2000:10: expected a number or a string as the value of \"Key\", found 'word'");
    EXPECT_EQ(many.errors[1000], "agent.cos:2002:10: 5 more errors from here on are not listed");
    ASSERT_EQ(many.source.warnings.size(), 1001u);
    EXPECT_EQ(many.source.warnings[1000], "agent.cos:2003:4: 5 more warnings from here on are not listed");
}

TEST(Caos2Pray, RefusesATextItCannotRead) {
    const auto failureOf = [](const bytes::Bytes& bytes) -> std::string {
        try {
            parseCaos2Pray(bytes, "agent.cos");
        } catch (const PraySourceException& failure) {
            return failure.what();
        }
        return "(no failure)";
    };
    EXPECT_EQ(failureOf(bytes::Bytes{0xFE, 0xFF, 0xD8, 0x00}),
              "agent.cos:1:1: the text starts with a UTF-16 byte-order mark but is not UTF-16");
    EXPECT_EQ(failureOf(bytes::Bytes(MAX_SOURCE_BYTES + 1, ' ')),
              "agent.cos: the source is 16777217 bytes long, more than the 16777216 bytes a PRAY source may have");
}

}  // namespace
}  // namespace ovicraft::pray_source
