/*
 * Runs PrayDataValidator::validate on hand-made data and compares the errors with the expected
 * ones, order included. The tag checks are a table of cases, each put through validateTags as the
 * only block of otherwise valid data. The other two tests build whole PrayData values to check the
 * order of the kinds of error (parse errors, then language, agent names and inline files) and the
 * positions that errors carry. Expected texts are complete messages, so a change of wording in the
 * validator has to be made here too.
 */
#include <gtest/gtest.h>

#include <climits>

#include "pray/pray_data_validator.hpp"
#include "pray/tests/pray_fixture.hpp"

namespace ovicraft::pray {
namespace {

using fixtures::tagBlock;

// Each error as "{kind}: {message}".
std::vector<std::string> described(const std::vector<PrayValidationError>& errors) {
    // Putting the kind before the message lets one list of strings check the type, text and order
    // of the errors together.
    std::vector<std::string> out;
    for (const auto& error : errors) out.push_back(std::string(errorKindName(error)) + ": " + errorBase(error).message);
    return out;
}

std::vector<std::string> validateTags(std::vector<Tag> tags) {
    PrayData data;
    // A valid language, a single block and no inline files leave only the tags to cause errors.
    data.language = TextValue("en-GB");
    data.blocks.push_back(tagBlock("AGNT", "Agent", std::move(tags)));
    return described(PrayDataValidator::validate(data, fixtures::MemoryAttachments().source()));
}

TEST(PrayDataValidator, TagChecksReportEveryProblemInOrder) {
    // These helpers give each half of a dependency the kind of value it needs: text for the file
    // name, an integer for the category. Cases about wrong kinds make their tags directly.
    const auto file = [](int n, const char* name) { return Tag(makeStringTag("Dependency " + std::to_string(n), name)); };
    const auto category = [](int n, std::int32_t value) {
        return Tag(makeIntTag("Dependency Category " + std::to_string(n), value));
    };
    const auto count = [](std::int32_t n) { return Tag(makeIntTag("Dependency Count", n)); };
    // A count far above the tags lists the first hundred missing numbers and how many more.
    const auto firstHundredFrom = [](int first, int skipped) {
        // The first number is already in the text, so the loop starts with one listed and stops at
        // a hundred. From 1 with 2 skipped, the list is 1, 3, 4 and so on up to 101. A skipped
        // value of 0 is never reached and leaves out nothing.
        std::string out = "[" + std::to_string(first);
        for (int n = first + 1, listed = 1; listed < 100; ++n) {
            if (n == skipped) continue;
            out += ", " + std::to_string(n);
            ++listed;
        }
        return out + "]";
    };
    // The largest counts show that the missing numbers are summed up, not all listed. With a count
    // of 2147483647 and one number present, 2147483646 are missing; a hundred are listed and
    // 2147483546 remain as "more". With a count of 101 and only number 101 present, exactly a
    // hundred are missing, so the list ends without that tail.
    const struct {
        const char* fault;
        // Letter case matters for one count and not for the other: "dependency count" is taken as
        // the dependency count, while "script count" does not stand in for "Script Count". Extra
        // whitespace is accepted, as in "Script  Count". Numbers compare by value, so "Dependency
        // Category 01" repeats "Dependency Category 1".
        std::vector<Tag> tags;
        // An empty list means that the tags must pass without errors.
        std::vector<std::string> errors;
    } cases[] = {
        {"consistent dependencies", {count(2), file(1, "a.c16"), category(1, 2), file(2, "b.att"), category(2, 4)}, {}},
        {"count above the pairs", {count(2), file(1, "a.c16"), category(1, 2)},
         {"DependencyError: Missing dependencies [2]"}},
        {"count far above the pairs", {count(INT32_MAX), file(2, "a.c16"), category(2, 2)},
         {"DependencyError: Missing dependencies " + firstHundredFrom(1, 2) + " and 2147483546 more"}},
        {"count just above a hundred pairs", {count(101), file(101, "a.c16"), category(101, 2)},
         {"DependencyError: Missing dependencies " + firstHundredFrom(1, 0)}},
        {"invalid category", {count(1), file(1, "a.c16"), category(1, 9)},
         {"DependencyError: Invalid dependency category for Dependency 1. Did you mean Category 2 (Images)"}},
        {"invalid category, unknown extension", {count(1), file(1, "a.txt"), category(1, 11)},
         {"DependencyError: Invalid dependency category for Dependency 1"}},
        {"valid but unexpected category is a warning", {count(1), file(1, "a.c16"), category(1, 3)},
         {"DependencyError: **WARN Dependency 1 is in category 3 (Genetics). Did you mean Category 2 (Images)"}},
        {"no count", {file(1, "a.c16"), category(1, 2)}, {"DependencyError: Missing \"Dependency Count\" tag"}},
        {"string count",
         {Tag(makeStringTag("dependency count", "1")), file(1, "a.c16"), category(1, 2)},
         {"DependencyError: Dependency Count tag found with string value, must be int",
          "DependencyError: Missing \"Dependency Count\" tag"}},
        {"two counts", {count(1), count(2), file(1, "a.c16"), category(1, 2)},
         {"DependencyError: Too many dependency count tags", "DependencyError: Too many dependency count tags"}},
        {"two equal counts give up the count", {count(1), count(1), file(1, "a.c16"), category(1, 2)},
         {"DependencyError: Too many dependency count tags", "DependencyError: Too many dependency count tags",
          "DependencyError: Missing \"Dependency Count\" tag"}},
        {"repeated number", {count(1), file(1, "a.c16"), category(1, 2), file(1, "b.c16")},
         {"DependencyError: Duplicate \"Dependency 1\" declaration"}},
        {"numbered from zero and past the count",
         {count(1), file(0, "a.c16"), category(0, 2), file(1, "b.c16"), category(1, 2), file(3, "c.c16"),
          category(3, 2)},
         {"DependencyError: Dependencies start at index 1",
          "DependencyError: Dependency 3 is out of bounds. Expected 1..1",
          "DependencyError: Dependency 3 is out of bounds. Expected 1..1"}},
        {"halves missing", {count(2), file(1, "a.c16"), category(2, 2)},
         {"DependencyError: Missing dependency category 1", "DependencyError: Missing associated \"Dependency 2\" tag"}},
        {"wrong value kinds",
         {count(1), Tag(makeIntTag("Dependency 1", 5)), Tag(makeStringTag("Dependency Category 1", "2"))},
         {"DependencyError: Dependency tags should have a string value",
          "DependencyError: Dependency categories should have an integer value"}},
        {"same number written twice", {count(1), file(1, "a.c16"), category(1, 2), Tag(makeIntTag("Dependency Category 01", 2))},
         {"DependencyError: Duplicate \"Dependency 1\" declaration"}},
        {"duplicate tags of either kind",
         {Tag(makeIntTag("Agent Type", 0)), Tag(makeStringTag("agent type", "x")), Tag(makeStringTag("Name", "n"))},
         {"DuplicateTagError: Duplicate tag 'Agent Type' found in AGNT BLOCK \"Agent\"",
          "DuplicateTagError: Duplicate tag 'agent type' found in AGNT BLOCK \"Agent\""}},
        {"script without count", {Tag(makeStringTag("Script 1", "inst"))},
         {"BlockValidationError: 'Script Count' is required when including scripts"}},
        {"lower-case script count is no count",
         {Tag(makeIntTag("script count", 1)), Tag(makeStringTag("Script 1", "inst"))},
         {"BlockValidationError: 'Script Count' is required when including scripts"}},
        {"scripts against the count",
         {Tag(makeIntTag("Script  Count", 3)), Tag(makeStringTag("script 1", "a")), Tag(makeStringTag("Script 0", "b")),
          Tag(makeStringTag("Script 4", "c")), Tag(makeStringTag("Script 99999999999", "d"))},
         {"BlockValidationError: Missing expected script [2, 3]",
          "BlockValidationError: Invalid script index. Indices start at 1",
          "BlockValidationError: Script index out of range. Expected scripts in range 1..3",
          "BlockValidationError: Invalid script index type. Expected integer"}},
        {"script count far above the scripts",
         {Tag(makeIntTag("Script Count", INT32_MAX)), Tag(makeStringTag("Script 1", "a"))},
         {"BlockValidationError: Missing expected script " + firstHundredFrom(2, 0) + " and 2147483546 more"}},
        {"string script count still counts",
         {Tag(makeStringTag("Script Count", "1")), Tag(makeStringTag("Script 2", "b"))},
         {"BlockValidationError: Script Count tag should have integer value",
          "BlockValidationError: Missing expected script [1]",
          "BlockValidationError: Script index out of range. Expected scripts in range 1..1"}},
    };
    // In the case of scripts against a count of 3, the missing 2 and 3 are reported first and then
    // each bad number: 0 is below the start, 4 is above the count, and 99999999999 does not fit a
    // 32-bit integer, which gives the message about the type. The fault text is printed on
    // failure, to tell which row it was.
    for (const auto& c : cases) EXPECT_EQ(validateTags(c.tags), c.errors) << c.fault;
}

TEST(PrayDataValidator, DataChecksComeInOrderWithTheirPositions) {
    fixtures::MemoryAttachments files;
    files.set("here.c16", fixtures::text("x"));
    PrayData data;
    data.fullFilePath = "vfs://pray.txt";
    // The numbers are the line, the start and the end, and they must turn up again in the error.
    // "en" is refused here because it has no region.
    data.language = TextValue("en", 3, 10, 12);
    // Agent names clash within a block type and regardless of letter case: the two EGGS blocks
    // "Norn" and "norn" are both reported, while the DSAG block "Norn" is not.
    data.blocks = {tagBlock("EGGS", "Norn", {}), tagBlock("EGGS", "Other", {}), tagBlock("EGGS", "norn", {}),
                   tagBlock("DSAG", "Norn", {})};
    // The first file exists in the attachments and gives no error. The second has both names blank
    // and gives one error for each, but none about a file not found. The third is well named but
    // absent.
    data.inlineFiles = {{.outputFileName = "here.c16", .inputFileName = "here.c16"},
                        {.outputFileName = "", .inputFileName = " "},
                        {.outputFileName = "gone.c16", .inputFileName = TextValue("/p/gone.c16")}};
    const auto access = files.source();
    const auto errors = PrayDataValidator::validate(data, access);
    EXPECT_EQ(described(errors), (std::vector<std::string>{
                                     "InvalidLanguage: Invalid language format",
                                     "DuplicateAgentNameError: Duplicate agent name 'Norn'",
                                     "DuplicateAgentNameError: Duplicate agent name 'norn'",
                                     "InlineFileError: Input file name cannot be blank",
                                     "InlineFileError: Output file name cannot be blank",
                                     "InlineFileError: Failed to locate inline file: '/p/gone.c16'",
                                 }));
    // std::get throws if the error is of another kind, so this line checks the type as well.
    const auto& language = std::get<InvalidLanguage>(errors[0]);
    EXPECT_EQ(language.language, "en");
    EXPECT_EQ(std::tie(language.lineNumber, language.startIndex, language.endIndex), std::tuple(3, 10, 12));
    EXPECT_EQ(language.fullFilePath, "vfs://pray.txt");
    EXPECT_EQ(std::get<DuplicateAgentNameError>(errors[2]).blockTag, "EGGS");
    // The error carries the whole inline file, not just its name.
    EXPECT_EQ(std::get<InlineFileError>(errors[5]).inlineFile, data.inlineFiles[2]);

    data.language.reset();
    const auto absent = PrayDataValidator::validate(data, access);
    const auto& missing = std::get<InvalidLanguage>(absent[0]);
    EXPECT_EQ(missing.message, "Language cannot be null");
    // With no language there is no position to report, so the line is 0 and both indices are -1.
    EXPECT_EQ(std::tie(missing.lineNumber, missing.startIndex, missing.endIndex), std::tuple(0, -1, -1));
    // A language of spaces alone is treated like an absent one.
    data.language = TextValue("  ");
    EXPECT_EQ(errorBase(PrayDataValidator::validate(data, access)[0]).message, "Language cannot be null");
}

TEST(PrayDataValidator, ParseErrorsComeFirstAndDuplicateTagsPointAtTheTag) {
    auto repeated = makeIntTag("Agent Type", 1);
    // makeIntTag leaves each position at 0, which would not show whose position the error carries.
    // The range from 2 to 12 spans the ten characters of "Agent Type".
    repeated.tagRange = TextValue("Agent Type", 7, 2, 12);
    PrayData data;
    data.language = TextValue("en-GB");
    // The inner braces fill the base part of the error, where the message is.
    data.parseErrors.push_back(BlockValidationError{{.message = "earlier"}});
    data.blocks = {tagBlock("EGGS", "Egg", {makeIntTag("Agent Type", 0), repeated})};
    const auto errors = PrayDataValidator::validate(data, fixtures::MemoryAttachments().source());
    // The earlier parse error, then one duplicate error for each of the two tags; the last belongs
    // to the repeated tag.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errorBase(errors[0]).message, "earlier");
    const auto& duplicate = std::get<DuplicateTagError>(errors[2]);
    EXPECT_EQ(std::tie(duplicate.lineNumber, duplicate.startIndex, duplicate.endIndex), std::tuple(7, 2, 12));
    // The other tag has the value 0 and no positions, so equality shows that the error holds the
    // second tag.
    EXPECT_EQ(duplicate.duplicateTag, Tag(repeated));
    EXPECT_EQ(duplicate.blockName, TextValue("Egg"));
}

}  // namespace
}  // namespace ovicraft::pray
