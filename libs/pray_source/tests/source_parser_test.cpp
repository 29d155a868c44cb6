/*
 * Checks the PRAY source parser from the outside: each test hands it text or raw bytes and
 * compares the blocks, positions and warnings it returns, or the message it throws. Sources that
 * should parse mostly go through parse, which also saves them as fuzz seeds, while failureOf turns
 * a thrown message into a plain string to compare. The messages are matched whole, so rewording
 * one in the parser means changing it here too. Line and column numbers are counted by hand from
 * the literals, so adding a character or a line to a source shifts them.
 */
#include "pray_source/source_parser.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pray_source/pray_source_exception.hpp"
#include "support/fuzz_seeds.hpp"
#include "pray_source/tests/source_bytes.hpp"

namespace ovicraft::pray_source {
namespace {

using testing::bytesOf;

// Every source a test reads is also a seed of the fuzz target.
PraySource parse(const std::string& text) {
    // The hash of the text serves as the seed's name, so a test need not invent one.
    ovicraft::testing::writeFuzzSeed("fuzz_pray_source", std::to_string(std::hash<std::string>{}(text)), bytesOf(text));
    // The name given here is the prefix of the warnings the tests expect, as in "agent.txt:5:1".
    return parsePraySource(bytesOf(text), "agent.txt");
}

// Takes bytes rather than text so that a test can pass a broken encoding or an oversized source.
// Only PraySourceException is caught; another exception escapes and fails the test by itself.
std::string failureOf(const bytes::Bytes& source) {
    try {
        parsePraySource(source, "agent.txt");
    } catch (const PraySourceException& failure) {
        return failure.what();
    }
    // Returned when the source parses, so a fault that goes unnoticed shows up as a mismatch with
    // the expected message.
    return "(no failure)";
}

// Both at() and std::get throw, so a missing block or an inline block in this place fails the test
// instead of reading something wrong. The reference lives only as long as the source it came from.
const SourceGroup& groupAt(const PraySource& source, std::size_t index) {
    return std::get<SourceGroup>(source.blocks.at(index));
}

// What both builders accept, and what either accepts that the other does not, read the same.
TEST(PraySourceParser, ReadsGroupsTagsAndInlineBlocksInAnyLayout) {
    const auto source = parse(
        "(- a comment\n   over two lines -)\"en-GB\"   (- after the marker -)\r\n"
        "group AGNT \"My Agent\"\n"
        "\"Agent Type\" 0\n"
        "\"Negative\" -2147483648 \"Largest\" 2147483647\n"
        "\"Text\" \"say \\\"hi\\\"\\n\\tand\\\\ \\q\"\n"
        "\"Script 1\" @ \"scripts/one.cos\"\n"
        "inline FILE \"one.c16\" \"sprites/one.c16\"\n"
        "group DSAG \"Empty\"\n"
        "inline A.-_ \"odd\" \"odd.bin\"");  // no final newline
    // An ASSERT, because the unchecked blocks[1] and blocks[3] below need all four blocks to be
    // there.
    ASSERT_EQ(source.blocks.size(), 4u);
    const auto& agent = groupAt(source, 0);
    EXPECT_EQ(agent.type, "AGNT");
    EXPECT_EQ(agent.name, "My Agent");
    EXPECT_EQ(agent.position, (SourcePosition{3, 1}));
    // In the "Text" value an escape with no meaning of its own loses its backslash, so \q reads as
    // q. The lowest integer is written as a subtraction because 2147483648 by itself does not fit
    // a 32-bit int.
    const std::vector<SourceTag> tags{
        {"Agent Type", std::int32_t{0}, {4, 1}},
        {"Negative", std::int32_t{-2147483647 - 1}, {5, 1}},
        {"Largest", std::int32_t{2147483647}, {5, 24}},
        {"Text", std::string("say \"hi\"\n\tand\\ q"), {6, 1}},
        {"Script 1", FileReference{"scripts/one.cos"}, {7, 1}},
    };
    EXPECT_EQ(agent.tags, tags);
    EXPECT_EQ(std::get<SourceInline>(source.blocks[1]), (SourceInline{"FILE", "one.c16", "sprites/one.c16", {8, 1}}));
    // A group with no tags is valid, even with another block straight after it.
    EXPECT_TRUE(groupAt(source, 2).tags.empty());
    EXPECT_EQ(std::get<SourceInline>(source.blocks[3]).type, "A.-_");
    EXPECT_TRUE(source.warnings.empty());
}

TEST(PraySourceParser, DecodesUtf8Windows1252AndUtf16) {
    const std::string body = "\"en-GB\"\ngroup AGNT \"Caf\xC3\xA9\"\n";
    // A lone E9 before a quote is not valid UTF-8, so these bytes can only be read as
    // Windows-1252, where E9 is the é that UTF-8 writes as C3 A9.
    const bytes::Bytes cp1252 = bytesOf("\"en-GB\"\ngroup AGNT \"Caf\xE9\"\n");
    bytes::Bytes utf16le{0xFF, 0xFE};
    bytes::Bytes utf16be{0xFE, 0xFF};
    // Widening each byte to a 16-bit unit gives correct UTF-16 here because these characters have
    // the same number in both: E9 becomes U+00E9.
    for (const char c : std::string("\"en-GB\"\ngroup AGNT \"Caf\xE9\"\n")) {
        // Where char is signed, E9 is negative, so it is made unsigned before it goes into the
        // byte lists.
        const auto unit = static_cast<std::uint8_t>(c);
        utf16le.insert(utf16le.end(), {unit, 0});
        utf16be.insert(utf16be.end(), {0, unit});
    }
    const std::vector<bytes::Bytes> sources{bytesOf(body), bytesOf("\xEF\xBB\xBF" + body), cp1252, utf16le, utf16be};
    for (const auto& bytes : sources) {
        EXPECT_EQ(groupAt(parsePraySource(bytes, "agent.txt"), 0).name, "Caf\xC3\xA9");
    }
    // One byte after the mark is half a UTF-16 unit, so the text cannot be decoded and the fault
    // is placed at its very start.
    EXPECT_EQ(failureOf(bytes::Bytes{0xFF, 0xFE, '"'}),
              "agent.txt:1:1: the text starts with a UTF-16 byte-order mark but is not UTF-16");
}

// An integer and a string tag of one name are two tags; a name may come again in another group.
TEST(PraySourceParser, ATagGivenTwiceInOneGroupIsAWarning) {
    const auto source = parse(
        "\"en-GB\"\ngroup AGNT \"A\"\n\"Key\" 1\n\"Key\" \"one\"\n\"Key\" 2\n\"Key\" @ \"key.txt\"\n"
        "group AGNT \"B\"\n\"Key\" 3\n");
    // Repeated tags are kept, not dropped or merged.
    EXPECT_EQ(groupAt(source, 0).tags.size(), 4u);
    EXPECT_EQ(source.warnings, (std::vector<std::string>{
                                   "agent.txt:5:1: the tag \"Key\" is given again in this group (first on line 3)",
                                   "agent.txt:6:1: the tag \"Key\" is given again in this group (first on line 4)"}));
}

// An unpacked agent keeps each block's compression flag in a comment before the block, which
// other builders skip as any comment; the five codes Windows-1252 leaves undefined come back
// as the C1 controls an unpack writes for them.
TEST(PraySourceParser, ReadsCompressionHintsAndUndefinedCodes) {
    // The second hint has no spaces inside its marks and shares a line with its block. The third
    // is followed by an ordinary comment, which does not cancel it.
    const auto source = parse(
        "\"en-GB\"\n(- ovicraft: stored -)\ngroup AGNT \"A\"\n\"Key\" \"\xC2\x81\xC2\x9D\"\n"
        "(-ovicraft: compressed-) inline FILE \"a\" \"a.bin\"\n"
        "(- ovicraft: stored -)\n(- a note -)\ngroup DSAG \"B\"\n"
        "group EGGS \"C\" (- ovicraft: stored -) \"Key\" 1\ngroup EGGS \"D\"\n");
    using enum CompressionHint;
    ASSERT_EQ(source.blocks.size(), 5u);
    EXPECT_EQ(groupAt(source, 0).compression, Stored);
    // U+0081 and U+009D come through unchanged, unlike the U+0085 refused in the fault test below.
    EXPECT_EQ(std::get<std::string>(groupAt(source, 0).tags.at(0).value), "\xC2\x81\xC2\x9D");
    EXPECT_EQ(std::get<SourceInline>(source.blocks.at(1)).compression, Compressed);
    EXPECT_EQ(groupAt(source, 2).compression, Stored);
    EXPECT_EQ(groupAt(source, 3).compression, Default);
    EXPECT_EQ(groupAt(source, 4).compression, Default);  // the hint before a tag belongs to no block
}

TEST(PraySourceParser, EveryFaultNamesTheSourceLineAndColumn) {
    // Takes up two lines, so whatever a case appends starts at 3:1.
    const std::string head = "\"en-GB\"\ngroup AGNT \"A\"\n";
    // A tag with no value before the end of the file is reported at the tag (3:1), but a missing
    // inline file name at the end itself (2:16). A control character counts as one column.
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"", "agent.txt:1:1: expected the language marker \"en-GB\" first, found the end of the file"},
        {"\"en-gb\"", "agent.txt:1:1: expected the language marker \"en-GB\" first, found the string \"en-gb\""},
        {"group AGNT \"A\"", "agent.txt:1:1: expected the language marker \"en-GB\" first, found 'group'"},
        {"\"en-GB\"\n\"Key\" 1", "agent.txt:2:1: the tag \"Key\" is outside a group: tags follow a 'group' line"},
        {"\"en-GB\"\ninline FILE \"a\" \"a.bin\"\n\"Key\" 1",
         "agent.txt:3:1: the tag \"Key\" is outside a group: tags follow a 'group' line"},
        {head + "\"Key\"",
         "agent.txt:3:1: expected a number, a string or '@ \"file\"' as the value of \"Key\", "
         "found the end of the file"},
        {head + "\"Key\" word",
         "agent.txt:3:7: expected a number, a string or '@ \"file\"' as the value of \"Key\", "
         "found 'word'"},
        {head + "\"Key\" 2147483648",
         "agent.txt:3:7: the integer 2147483648 is outside the range of a tag's value (-2147483648 to 2147483647)"},
        {head + "\"Key\" -2147483649",
         "agent.txt:3:7: the integer -2147483649 is outside the range of a tag's value (-2147483648 to 2147483647)"},
        {head + "\"Key\" @ 5", "agent.txt:3:9: expected the quoted name of a file after '@', found '5'"},
        {head + "\"Key\" \"open", "agent.txt:3:7: the string is never closed with '\"'"},
        {head + "(- open", "agent.txt:3:1: the comment is never closed with '-)'"},
        {head + "\"Key\" 1 ; 2", "agent.txt:3:9: unexpected character ';'"},
        {head + "Group AGNT \"B\"", "agent.txt:3:1: expected 'group', 'inline' or a tag, found 'Group'"},
        {"\"en-GB\"\ngroup AGN \"A\"",
         "agent.txt:2:7: expected a block type of four letters, digits, '-', '_' or '.' after 'group', found 'AGN'"},
        {"\"en-GB\"\ninline FILEX \"A\" \"a\"",
         "agent.txt:2:8: expected a block type of four letters, digits, '-', '_' or '.' after 'inline', found 'FILEX'"},
        {"\"en-GB\"\ngroup AGNT B",
         "agent.txt:2:12: expected the quoted block name after the 'group' block type, found 'B'"},
        {"\"en-GB\"\ninline FILE \"A\"",
         "agent.txt:2:16: expected the quoted name of the file to inline, found the end of the file"},
        {"\"en-GB\"\ngroup AGNT \"" + std::string(128, 'n') + "\"",
         "agent.txt:2:12: the block name is longer than the 127 bytes a PRAY block name can hold (the name field "
         "keeps a NUL after it)"},
        // Control characters a source holds are shown escaped, never sent to the terminal.
        {head + "\"\x1b[2J\" word",
         "agent.txt:3:8: expected a number, a string or '@ \"file\"' as the value of \"\\x1b[2J\", found 'word'"},
        {"\"en-GB\"\n\"\x1b]0;x\x07\" 1",
         "agent.txt:2:1: the tag \"\\x1b]0;x\\x07\" is outside a group: tags follow a 'group' line"},
        {head + "\"Key \xE2\x82\xAC\xE2\x98\x83\" 1",
         "agent.txt:3:1: the tag name holds U+2603, which a PRAY file (Windows-1252) cannot hold"},
        // A C1 control whose byte is a Windows-1252 character would come back as that character.
        {head + "\"Key\" \"\xC2\x85\"",
         "agent.txt:3:7: the value of \"Key\" holds U+0085, which a PRAY file (Windows-1252) cannot hold"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(bytesOf(c.source)), c.message) << c.source;
    }
    // A source of spaces would otherwise fail for its missing marker, so this message shows that
    // the size is checked first. It carries no line or column because it concerns the whole file.
    EXPECT_EQ(failureOf(bytes::Bytes(MAX_SOURCE_BYTES + 1, ' ')),
              "agent.txt: the source is 16777217 bytes long, more than the 16777216 bytes a PRAY source may have");
    // 127 bytes are allowed, and a name is measured in Windows-1252: the euro sign is one byte.
    const auto longest = parse("\"en-GB\"\ngroup AGNT \"\xE2\x82\xAC" + std::string(126, 'n') + "\"");
    // The parsed name is UTF-8, where the euro sign takes three bytes: 3 + 126 = 129, against 1 +
    // 126 = 127 in Windows-1252.
    EXPECT_EQ(groupAt(longest, 0).name.size(), 129u);
}

}  // namespace
}  // namespace ovicraft::pray_source
