/*
 * Builds PrayData through the fluent PrayDataBuilder and checks the tags, inline files and
 * language that come out. A chain opens a block with tagBlock, adds to it, and closes it with the
 * block's build(), which hands back the outer builder; that one's build() gives the data. The
 * helpers tagsOf and inlineNames reduce the result to plain lists, so that order is compared along
 * with content. The last test leaves the builder aside and checks how a block treats a tag source
 * that throws.
 */
#include <gtest/gtest.h>

#include "errors/exception.hpp"
#include "pray/dependency_category.hpp"
#include "pray/pray_data_builder.hpp"
#include "pray/pray_exception.hpp"

namespace ovicraft::pray {
namespace {

// The variant keeps the kinds apart: a tag holding the text "5" does not equal one holding the
// integer 5.
struct Named {
    std::string name;
    std::variant<std::string, std::int32_t> value;
    bool operator==(const Named&) const = default;
};

// GoogleTest prints values with this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Named& tag) {
    out << tag.name << '=';
    std::visit([&](const auto& v) { out << v; }, tag.value);
    return out;
}

// The block's tags as names and values, in the block's order.
std::vector<Named> tagsOf(const PrayData& data, std::size_t block = 0) {
    // The cast to a reference throws std::bad_cast for a block without tags, and at() throws for a
    // missing index, so a wrong block fails the test instead of being read.
    const auto& tagged = dynamic_cast<const BlockWithTags&>(*data.blocks.at(block));
    std::vector<Named> out;
    for (const auto& tag : tagged.tags()) {
        if (const auto* s = std::get_if<StringTag>(&tag)) out.push_back({s->tag(), s->value});
        if (const auto* i = std::get_if<IntTag>(&tag)) out.push_back({i->tag(), i->value});
    }
    return out;
}

std::vector<std::string> inlineNames(const PrayData& data) {
    std::vector<std::string> out;
    for (const auto& file : data.inlineFiles) {
        // Checks on the way that each file has one name for input and output and the type "FILE".
        // That holds for files added by path, so a ready-made file such as the photo further down
        // cannot go through this helper.
        EXPECT_EQ(file.inputFileName, file.outputFileName);
        EXPECT_EQ(file.blockTag, "FILE");
        out.push_back(file.inputFileName.text);
    }
    return out;
}

TEST(PrayDataBuilder, FiveAttachmentsBecomeNumberedDependenciesAndInlineFiles) {
    const std::vector<std::string> attachments{"/p/Sprites/a04a.c16", "/p/Body Data/a04a.att", "Norn.gen", "Norn.gno",
                                               "glyph.c16"};
    const auto data = PrayDataBuilder()
                          .tagBlock("EGGS", "Spotted Norn")
                          .withIntTag("Agent Type", 0)
                          .withStringTag("Genetics File", "Norn")
                          .withAttachments(attachments)
                          .build()
                          .build();

    // String tags come before integer tags, although "Agent Type" was set first. A dependency
    // keeps only the file name, "a04a.c16" for "/p/Sprites/a04a.c16", while the inline file keeps
    // the whole path. The category with the same number follows from the extension: 2 for .c16, 4
    // for .att, 3 for .gen and .gno.
    const std::vector<Named> expected{
        {"Genetics File", "Norn"},       {"Dependency 1", "a04a.c16"}, {"Dependency 2", "a04a.att"},
        {"Dependency 3", "Norn.gen"},    {"Dependency 4", "Norn.gno"}, {"Dependency 5", "glyph.c16"},
        {"Agent Type", 0},               {"Script Count", 0},          {"Dependency Count", 5},
        {"Dependency Category 1", 2},    {"Dependency Category 2", 4}, {"Dependency Category 3", 3},
        {"Dependency Category 4", 3},    {"Dependency Category 5", 2},
    };
    EXPECT_EQ(tagsOf(data), expected);
    EXPECT_EQ(inlineNames(data), attachments);

    ASSERT_EQ(data.blocks.size(), 1u);
    const auto& block = dynamic_cast<const GeneralBlockWithTags&>(*data.blocks[0]);
    EXPECT_EQ(block.blockTag, TextValue("EGGS"));
    EXPECT_EQ(block.blockName, TextValue("Spotted Norn"));
    EXPECT_TRUE(block.safe);
    EXPECT_FALSE(block.unescape);
    EXPECT_EQ(data.language, TextValue("en-GB"));
    EXPECT_EQ(data.fullFilePath, "vfs://pray.txt");
    EXPECT_FALSE(data.unescape);
    EXPECT_TRUE(data.joinedFiles.empty());
    EXPECT_TRUE(data.parseErrors.empty());
}

TEST(PrayDataBuilder, ATagSetAgainIsReplacedWhereItFirstStood) {
    const auto data = PrayDataBuilder()
                          .tagBlock("EGGS", "Egg")
                          .withIntTag("Agent Type", 0)
                          .withStringTag("Agent Type", "text")
                          .withIntTag("Other", 1)
                          .withIntTag("Agent Type", 7)
                          .withIntTag("Script Count", 9)
                          .build()
                          .build();
    // The integer and string maps are separate; the builder's own counts replace earlier ones.
    const std::vector<Named> expected{{"Agent Type", "text"}, {"Agent Type", 7},       {"Other", 1},
                                      {"Script Count", 0},    {"Dependency Count", 0}};
    // The integer "Agent Type" takes the value 7 but stays ahead of "Other", where 0 first stood.
    // "Script Count" keeps its place too, with the 9 replaced by the 0 scripts in the block.
    EXPECT_EQ(tagsOf(data), expected);
}

TEST(PrayDataBuilder, DuplicatePathsAreDroppedButEqualFileNamesAreKept) {
    const std::vector<std::string> twice{"/p/a04a.c16", "/p/a04a.c16", "/q/a04a.c16"};
    const auto data = PrayDataBuilder()
                          .tagBlock("EGGS", "Egg")
                          .withDependency(std::string("/p/a04a.c16"))
                          .withInlineFile("extra.att")
                          .withAttachments(twice)
                          .build()
                          .build();
    // "/p/a04a.c16" is named three times and gives one dependency; "/q/a04a.c16" is another path
    // and gives a second of the same name. "extra.att" is inline only, so the count stays at 2.
    const std::vector<Named> expected{{"Dependency 1", "a04a.c16"}, {"Dependency 2", "a04a.c16"},
                                      {"Script Count", 0},          {"Dependency Count", 2},
                                      {"Dependency Category 1", 2}, {"Dependency Category 2", 2}};
    EXPECT_EQ(tagsOf(data), expected);
    // Inline names come first; a dependency that is not attached is no inline file.
    EXPECT_EQ(inlineNames(data), (std::vector<std::string>{"extra.att", "/p/a04a.c16", "/q/a04a.c16"}));
}

TEST(PrayDataBuilder, CategoriesComeFromTheExtensionInAnyCase) {
    // An empty second value means that no category is found. In "/p/dir.d/file" the dot belongs to
    // a folder, so the file has no extension.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"A04A.C16", 2},   {"x.S16", 2},         {"song.wav", 1},    {"m.MNG", 1},       {"m.ming", 1},
        {"n.gen", 3},      {"n.GNO", 3},         {"b.att", 4},       {"r.back", 6},      {"r.blk", 6},
        {"x.catalogue", 7}, {"x.creature", 10},  {"notes.txt", {}},  {"/p/dir.d/file", {}}, {"noextension", {}},
    };
    for (const auto& [name, category] : cases) EXPECT_EQ(bestDependencyCategoryForFile(name), category) << name;
}

TEST(PrayDataBuilder, AnAttachmentOfUnknownKindFailsTheBlockAndAddsNothing) {
    for (const std::string bad : {"/p/readme.txt", "/p/dir.d/file"}) {
        PrayDataBuilder builder;
        auto block = builder.tagBlock("EGGS", "Egg");
        // The good attachment comes first, to show that it is not left behind in the builder when
        // the second one fails. Both calls stand outside the try block, so the error has to come
        // from build().
        block.withAttachment("/p/a04a.c16").withAttachment(bad);
        try {
            block.build();
            FAIL() << bad;
        } catch (const PrayException& failure) {
            EXPECT_EQ(std::string(failure.what()), "Could not determine dependency category for <" + bad + ">");
        }
        // The outer builder is still usable after the failure and holds neither the block nor the
        // good file.
        const auto data = builder.build();
        EXPECT_TRUE(data.blocks.empty());
        EXPECT_TRUE(data.inlineFiles.empty());
    }
}

TEST(PrayDataBuilder, BlockTypeMustBeFourCharacters) {
    PrayDataBuilder builder;
    // The length is given beside each type because the message reports it; for the empty type it
    // ends in "Found: ; Length[0]".
    for (const auto& [type, length] : {std::pair{"EGG", 3}, {"EGGSS", 5}, {"", 0}}) {
        try {
            builder.tagBlock(type, "Egg");
            FAIL() << type;
        } catch (const PrayException& failure) {
            EXPECT_EQ(std::string(failure.what()), std::string("Block tag must be exactly four characters long; Found: ") +
                                                       type + "; Length[" + std::to_string(length) + "]");
        }
    }
    // Characters, not bytes: "É" takes two bytes of UTF-8 and is one character.
    EXPECT_NO_THROW(builder.tagBlock("\u00c9GGS", "Egg"));
}

TEST(PrayDataBuilder, LanguageAcceptsTwoLettersWithOptionalRegion) {
    PrayDataBuilder builder;
    EXPECT_EQ(builder.withLanguage("en").build().language, TextValue("en"));
    EXPECT_EQ(builder.withLanguage("de-AT").build().language, TextValue("de-AT"));
    // Too long, too short, a region left empty, a wrong separator, a region of three letters, and
    // a digit in the language.
    for (const char* bad : {"english", "e", "en-", "en_GB", "en-GBR", "1n-GB"}) {
        try {
            builder.withLanguage(bad);
            FAIL() << bad;
        } catch (const PrayException& failure) {
            EXPECT_STREQ(failure.what(), "Possibly invalid language detected expected format en-GB");
        }
    }
    // The refused calls left the last accepted language in place.
    EXPECT_EQ(builder.build().language, TextValue("de-AT"));
    // Passing false turns the format check off.
    EXPECT_EQ(builder.withLanguage("english", false).build().language, TextValue("english"));
}

TEST(PrayDataBuilder, ReadyMadeInlineFilesAndBlocksKeepTheirOrderOnce) {
    const InlineFile photo{.blockTag = "PHOT", .outputFileName = TextValue("p.s16"), .inputFileName = TextValue("/x/p.s16")};
    PrayDataBuilder builder;
    // Each file is added twice; the second time changes neither the list nor its order, which
    // leaves two files.
    builder.withInlineFile("a.c16").withInlineFile(photo).withInlineFile("a.c16").withInlineFile(photo);
    builder.tagBlock("AGNT", "One").build().tagBlock("DSAG", "Two").build();
    const auto data = builder.build();
    ASSERT_EQ(data.inlineFiles.size(), 2u);
    EXPECT_EQ(data.inlineFiles[1], photo);
    ASSERT_EQ(data.blocks.size(), 2u);
    EXPECT_EQ(data.blocks[1]->blockTag.text, "DSAG");
    // build() does not use the builder up: a second call gives equal data.
    EXPECT_EQ(data, builder.build());
    EXPECT_FALSE(data == PrayDataBuilder().withInlineFile("a.c16").build());
}

// A safe block turns the supplier's exception into an empty tag list, an unsafe one lets it
// through.
TEST(BlockWithTags, AFailingTagSourceGivesNoTagsOnlyWhenSafe) {
    const auto failing = TagSource::from([]() -> std::vector<Tag> { throw Exception("tags unavailable"); });
    const GeneralBlockWithTags safe(0, "EGGS", "Egg", true, false, failing);
    const GeneralBlockWithTags unsafe(0, "EGGS", "Egg", false, false, failing);
    EXPECT_TRUE(safe.tags().empty());
    EXPECT_THROW(unsafe.tags(), Exception);

    const GeneralBlockWithTags cancelled(0, "EGGS", "Egg", true, false,
                                         TagSource::from([]() -> std::vector<Tag> { throw CancelledException(); }));
    // Cancellation passes through even a safe block, so a cancelled run is not mistaken for a
    // block without tags.
    EXPECT_THROW(cancelled.tags(), CancelledException);

    // The copy gets a fixed list of its own, so reading its tags does not ask the failing
    // supplier.
    const auto copy = unsafe.copyWithTags({makeIntTag("Agent Type", -3)});
    EXPECT_EQ(copy->intTags(), std::vector<IntTag>{makeIntTag("Agent Type", -3)});
    EXPECT_EQ(copy->intTags().front().valueRange.text, "-3");
    EXPECT_TRUE(copy->stringTags().empty());
    EXPECT_FALSE(copy->equals(unsafe));
    // The two copies were made separately and are equal because fixed lists compare by content.
    EXPECT_TRUE(copy->equals(*unsafe.copyWithTags({makeIntTag("Agent Type", -3)})));
}

}  // namespace
}  // namespace ovicraft::pray
