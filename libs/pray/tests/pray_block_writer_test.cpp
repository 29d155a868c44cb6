/*
 * Writes blocks to PRAY bytes in memory and checks them, either against bytes spelled out by hand
 * or by reading the file back with readPrayFile. Most tests go through writeBlocks, which wraps
 * the blocks in a PrayData with an empty attachment store. The read-back tests depend on the
 * reader as well as the writer, so a fault in either can fail them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "pray/pray_block_writer.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/pray_file_writer.hpp"
#include "pray/tests/pray_fixture.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::pray {
namespace {

using fixtures::operator+;
using fixtures::tagBlock;
using fixtures::text;
using fixtures::u32;

bytes::Bytes writeBlocks(std::vector<std::shared_ptr<const GeneralBlockWithTags>> blocks,
                         std::optional<int> level = std::nullopt) {
    PrayData data;
    // Assigning by iterators converts each pointer to the element type of data.blocks, which
    // assigning the whole vector would not do.
    data.blocks.assign(blocks.begin(), blocks.end());
    return writePrayData({}, fixtures::MemoryAttachments().source(), data, level);
}

// Goes through a written file, so the names come back in the writer's order and after it has
// dropped repeated ones.
std::vector<std::string> intTagNamesInFile(const std::vector<Tag>& tags) {
    const auto file = readPrayFile(writeBlocks({tagBlock("EGGS", "Egg", tags)}));
    std::vector<std::string> names;
    for (const auto& tag : file.blocks.at(0).tags->intTags) names.push_back(tag.name);
    return names;
}

TEST(PrayBlockWriter, OneTagBlockIsExactlyTheDocumentedBytes) {
    const auto file = writeBlocks(
        {tagBlock("EGGS", "Egg", {makeIntTag("Agent Type", 0), makeStringTag("Genetics File", "norn")})});

    // The 51 is the length of the tag data: 22 bytes for the integers (count 4, length 4, name 10,
    // value 4) and 29 for the strings (4 + 4 + 13 + 4 + 4). With 148 bytes before it (4 + 4 + 128
    // + 12) the file has 199.
    const auto expected = text("PRAY") + text("EGGS") + text("Egg") + bytes::Bytes(125, 0) + u32(51) + u32(51) +
                          u32(0) + u32(1) + u32(10) + text("Agent Type") + u32(0) + u32(1) + u32(13) +
                          text("Genetics File") + u32(4) + text("norn");
    ASSERT_EQ(file.size(), 199u);
    EXPECT_EQ(file, expected);
    ovicraft::testing::writeFuzzSeed("fuzz_pray", "one-tag-block", file);
}

TEST(PrayBlockWriter, NameFieldHoldsAtMost127CharactersAndAlwaysANul) {
    // An empty name, an ordinary one and the longest allowed, which leaves room for a single NUL.
    for (const std::size_t length : {0u, 3u, 127u}) {
        const std::string name(length, 'n');
        const auto file = writeBlocks({tagBlock("EGGS", name, {})});
        // The name field follows "PRAY" and the block type, 4 bytes each, and is 128 bytes long: 8
        // up to 136.
        const bytes::Bytes field(file.begin() + 8, file.begin() + 136);
        EXPECT_EQ(field, text(name) + bytes::Bytes(128 - length, 0)) << length;
        EXPECT_EQ(readPrayFile(file).blocks.at(0).name, name);
    }
    // Other readers need the NUL, so a name that would fill the field is refused by name.
    const std::string full(128, 'n');
    try {
        writeBlocks({tagBlock("EGGS", full, {})});
        FAIL();
    } catch (const PrayException& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "Block name '" + full + "' is too long: 128 characters, but a PRAY block name holds at most 127");
    }
    // Characters count once each however long their UTF-8 is: 127 of them fit.
    std::string accented(63, 'n');
    // 63 one-byte and 64 two-byte characters make 127 characters in 191 bytes, so a limit counted
    // in UTF-8 bytes would refuse this name.
    for (int k = 0; k < 64; ++k) accented += "\u00e9";
    EXPECT_EQ(readPrayFile(writeBlocks({tagBlock("EGGS", accented, {})})).blocks.at(0).name, accented);
}

TEST(PrayBlockWriter, BlockTypeMustBeFourCharacters) {
    for (const char* type : {"EGG", "EGGSS"}) {
        try {
            writeBlocks({tagBlock(type, "Egg", {})});
            FAIL() << type;
        } catch (const InvalidTokenLengthException& failure) {
            EXPECT_EQ(std::string(failure.what()), std::string("Invalid token '") + type + "' passed to Token() function");
        }
    }
}

TEST(PrayBlockWriter, TagsAreOrderedByUtf16CodeUnitsAndTheLastOfANameWins) {
    const std::vector<Tag> tags{
        makeIntTag("Dependency Category 2", 2), makeIntTag("agent type", 1),  makeIntTag("Dependency Category 10", 2),
        makeIntTag("Agent Type", 4),            makeIntTag("Agent", 3),       makeIntTag("Agent Type", 5),
        makeIntTag("Script Count", 0),          makeIntTag("Dependency Count", 2),
    };
    // Eight tags go in and seven come out, as "Agent Type" was given twice. Numbers sort as text,
    // so "10" stands before "2", and capitals sort before small letters, which puts "agent type"
    // last as a tag of its own.
    EXPECT_EQ(intTagNamesInFile(tags),
              (std::vector<std::string>{"Agent", "Agent Type", "Dependency Category 10", "Dependency Category 2",
                                        "Dependency Count", "Script Count", "agent type"}));
    const auto file = readPrayFile(writeBlocks({tagBlock("EGGS", "Egg", tags)}));
    EXPECT_EQ(file.blocks[0].tags->intTags[1], (PrayFileIntTag{"Agent Type", 5}));

    // UTF-16 order, not code point order: a surrogate pair (U+1F600) sorts before U+FF01.
    // Neither fits Windows-1252, so the values tell the two apart once read back.
    const std::vector<Tag> wide{makeStringTag("\uFF01", "a"), makeStringTag("\U0001F600", "b"),
                                makeStringTag("Dependency 2", "x.c16"), makeStringTag("Dependency 10", "y.c16")};
    const auto stringTags = readPrayFile(writeBlocks({tagBlock("EGGS", "Egg", wide)})).blocks[0].tags->stringTags;
    ASSERT_EQ(stringTags.size(), 4u);
    EXPECT_EQ(stringTags[0].name, "Dependency 10");
    EXPECT_EQ(stringTags[1].name, "Dependency 2");
    // U+1F600 begins with the unit 0xD83D, which is below 0xFF01, so "b" comes first although it
    // was given second.
    EXPECT_EQ(stringTags[2].value, "b");
    EXPECT_EQ(stringTags[3].value, "a");
}

TEST(PrayBlockWriter, IntegersAreTwosComplementAndTextIsWindows1252) {
    const auto data = tagBlockData({makeIntTag("a", -1), makeIntTag("b", INT32_MIN), makeIntTag("c", INT32_MAX),
                                    makeStringTag("s", "\u00e9\u20ac\u0100!")},
                                   false);
    // Numbers are little-endian, so INT32_MIN ends in 0x80. The string's length is 4, its size
    // after encoding, not the 8 bytes of its UTF-8. U+0100 has no place in Windows-1252 and comes
    // out as 0xFD.
    const auto expected = u32(3) + u32(1) + text("a") + bytes::Bytes{0xFF, 0xFF, 0xFF, 0xFF} + u32(1) + text("b") +
                          bytes::Bytes{0x00, 0x00, 0x00, 0x80} + u32(1) + text("c") +
                          bytes::Bytes{0xFF, 0xFF, 0xFF, 0x7F} + u32(1) + u32(1) + text("s") + u32(4) +
                          bytes::Bytes{0xE9, 0x80, 0xFD, '!'};
    EXPECT_EQ(data, expected);
}

TEST(PrayBlockWriter, ScriptValuesLoseCompilerDirectiveLines) {
    // Directive lines start with "*#" or with "**CAOS2PRAY" in either case, and may be indented.
    const std::string script = "inst\n*# Pray-File x\r\n   **CAOS2PRAY\n  **caos2pray again\nendm\r\n";
    const auto tags = readPrayFile(writeBlocks({tagBlock("AGNT", "Agent",
                                                         {makeStringTag("Script 1", script),
                                                          makeStringTag("remove  script", "*# gone\nrscr"),
                                                          makeStringTag("Scripts", script)})}))
                          .blocks[0]
                          .tags->stringTags;
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0], (PrayFileStringTag{"Script 1", "inst\r\nendm\r\n"}));
    // "Scripts" is not a script tag's name, so its value keeps the same lines; "remove  script" is
    // one despite its small letters and double space.
    EXPECT_EQ(tags[1], (PrayFileStringTag{"Scripts", script}));
    EXPECT_EQ(tags[2], (PrayFileStringTag{"remove  script", "rscr"}));
    // The lone \r between a and b stays, while the directive takes the break before it along.
    EXPECT_EQ(stripScriptDirectives("a\rb\n*#\r"), "a\rb");
}

TEST(PrayBlockWriter, UnescapingBlocksTurnBackslashEscapesIntoCharacters) {
    const auto block = std::make_shared<const GeneralBlockWithTags>(
        0, "AGNT", "Agent", true, true, TagSource::fixed({makeStringTag("Description", R"(a\n\"b\"\\t\q)")}));
    const auto tags = readPrayFile(writeBlocks({block})).blocks[0].tags->stringTags;
    // The doubled backslash is consumed as a pair, so the t after it stays a letter and makes no
    // tab. The unknown escape \q keeps its backslash.
    EXPECT_EQ(tags.at(0).value, "a\n\"b\"\\t\\q");
}

}  // namespace
}  // namespace ovicraft::pray
