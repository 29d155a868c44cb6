/*
 * Compiles a small egg project to bytes, then reads them back to check block order, contents and
 * flags, or checks the exception when the compile must fail. EggCompile holds the project the
 * tests share: two attachments on disk, two in memory, and one EGGS block that refers to them. A
 * test takes PrayData from data(), may alter it, and passes it to compile(), which hands it to the
 * compiler with the file overlay and the options.
 */
#include <gtest/gtest.h>

#include "bytes/io_exception.hpp"
#include "compile/pray_compiler.hpp"
#include "compile/tests/project_files.hpp"
#include "errors/exception.hpp"
#include "pray/pray_data_builder.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/pray_exception.hpp"
#include "pray/tests/pray_fixture.hpp"
#include "support/log_capture.hpp"

namespace ovicraft::compile {
namespace {

using namespace pray;
using ovicraft::testing::LogCapture;
using fixtures::text;
using testing::ProjectFiles;

// The options the egg compile passes.
PrayCompilerTaskImpl eggOptions(std::optional<std::int32_t> level = std::nullopt) {
    return {.mergeScripts = false, .validate = true, .inputFile = "/dummy.cos", .outputDirectory = "/out/egg.agents",
            .compressionLevel = level};
}

struct EggCompile {
    // Must stay the first member: members initialise in declaration order, and the two paths below
    // come from calls on it.
    ProjectFiles files;
    std::string sprite = files.onDisk("proj/a04a.c16", text("sprite bytes"));
    std::string att = files.onDisk("proj/Body Data/a04a.att", text("att bytes"));

    EggCompile() {
        files.inMemory("norn.gen", text("genome"));
        files.inMemory("glyph.c16", text("glyph"));
    }

    PrayData data(std::vector<std::string> extra = {}) const {
        // Order matters, because attachments come out as FILE blocks in this sequence; extras go
        // last, so the four standard positions stay fixed.
        std::vector<std::string> attachments{sprite, att, "norn.gen", "glyph.c16"};
        attachments.insert(attachments.end(), extra.begin(), extra.end());
        return PrayDataBuilder()
            .withLanguage("en-GB")
            .tagBlock("EGGS", "Spotted Norn")
            .withIntTag("Agent Type", 0)
            .withStringTag("Genetics File", "norn")
            .withAttachments(attachments)
            .build()
            .build();
    }

    // The default stop token has no stop source behind it, so such a compile cannot be cancelled.
    bytes::Bytes compile(const PrayData& prayData, const PrayCompilerTaskImpl& options = eggOptions(),
                         const std::stop_token& stop = {}) {
        return compilePrayFileToBytes(stop, files.overlay, options, false, prayData);
    }
};

TEST(PrayCompiler, CompilesTheEggBlockWithEveryAttachmentStored) {
    EggCompile egg;
    const auto file = readPrayFile(egg.compile(egg.data()));
    // One EGGS block plus four attachments, so attachment k is block k + 1. Blocks carry the bare
    // file name: proj/Body Data/a04a.att becomes a04a.att.
    ASSERT_EQ(file.blocks.size(), 5u);
    EXPECT_EQ(file.blocks[0].type, "EGGS");
    EXPECT_EQ(file.blocks[0].name, "Spotted Norn");
    const std::vector<std::pair<std::string, std::string>> attached{
        {"a04a.c16", "sprite bytes"}, {"a04a.att", "att bytes"}, {"norn.gen", "genome"}, {"glyph.c16", "glyph"}};
    for (std::size_t k = 0; k < attached.size(); ++k) {
        EXPECT_EQ(file.blocks[k + 1].type, "FILE");
        EXPECT_EQ(file.blocks[k + 1].name, attached[k].first);
        EXPECT_EQ(file.blocks[k + 1].data, text(attached[k].second));
    }
    for (const auto& block : file.blocks) EXPECT_EQ(block.flags, 0u);
}

TEST(PrayCompiler, AVanishedAttachmentFailsValidationWithTheFormattedReport) {
    EggCompile egg;
    // Nothing is written at this path, so the lookup fails during validation.
    const auto gone = egg.files.root.str() + "/proj/b04a.c16";
    try {
        egg.compile(egg.data({gone}));
        FAIL();
    } catch (const PrayParseValidationFailException& failure) {
        EXPECT_STREQ(failure.what(), "Cannot compile pray file. Errors exist");
        EXPECT_EQ(failure.lineNumber(), 0);
        ASSERT_EQ(failure.errors().size(), 1u);
        EXPECT_EQ(failure.formatted(), "Cannot compile pray file. Errors exist\n\t- Line #0 - InlineFileError - "
                                       "Failed to locate inline file: '" + gone + "'");
    }
}

TEST(PrayCompiler, FormattedListsEveryErrorOnItsOwnLine) {
    EggCompile egg;
    auto data = egg.data({"missing.gno"});
    data.language = TextValue("en", 2, 0, 2);
    try {
        egg.compile(data);
        FAIL();
    } catch (const PrayParseValidationFailException& failure) {
        EXPECT_EQ(failure.formatted(), "Cannot compile pray file. Errors exist\n"
                                       "\t- Line #2 - InvalidLanguage - Invalid language format\n"
                                       "\t- Line #0 - InlineFileError - Failed to locate inline file: 'missing.gno'");
    }
}

TEST(PrayCompiler, CompressionLevelIsCheckedBeforeValidation) {
    EggCompile egg;
    // This data would also fail validation, so getting the level message instead proves which
    // check runs first.
    const auto broken = egg.data({"missing.gno"});
    // 10 and -2 lie just outside the accepted range, which includes -1 as shown below.
    for (const std::int32_t level : {10, -2, 100}) {
        try {
            egg.compile(broken, eggOptions(level));
            FAIL() << level;
        } catch (const IOException& failure) {
            EXPECT_STREQ(failure.what(),
                         "Invalid compression level found expected NUll or 0(noCompression)..9(Best Compression)");
        }
    }
    const auto stored = egg.compile(egg.data());
    // -1 and 0 give the same bytes as no level at all, whereas 9 sets flag 1 on each block.
    EXPECT_EQ(egg.compile(egg.data(), eggOptions(-1)), stored);
    EXPECT_EQ(egg.compile(egg.data(), eggOptions(0)), stored);
    for (const auto& block : readPrayFile(egg.compile(egg.data(), eggOptions(9))).blocks) EXPECT_EQ(block.flags, 1u);
}

TEST(PrayCompiler, WarningsDoNotStopTheCompileAndValidationCanBeOff) {
    EggCompile egg;
    PrayData data = egg.data();
    // The sixth block, after the five of the egg. Validation is still on here, so whatever it
    // reports about this block must not be an error.
    data.blocks.push_back(fixtures::tagBlock("AGNT", "Agent",
                                            {makeIntTag("Dependency Count", 1), makeStringTag("Dependency 1", "x.c16"),
                                             makeIntTag("Dependency Category 1", 0)}));
    EXPECT_EQ(readPrayFile(egg.compile(data)).blocks.size(), 6u);

    auto options = eggOptions();
    options.validate = false;
    data.language = TextValue("nonsense");
    EXPECT_EQ(readPrayFile(egg.compile(data, options)).blocks.size(), 6u);
    // Turning validation off lets the bad language through, but a missing attachment still fails,
    // now as a file error rather than a validation report.
    EXPECT_THROW(egg.compile(egg.data({"missing.gno"}), options), FileNotFoundException);
}

TEST(PrayCompiler, CancellationEndsTheCompileWithoutBytes) {
    EggCompile egg;
    std::stop_source before;
    before.request_stop();
    EXPECT_THROW(egg.compile(egg.data(), eggOptions(), before.get_token()), CancelledException);

    // Requested while the last step runs: caught by the check after writing.
    LogCapture log({log::LOG_PROGRESS});
    std::stop_source late;
    // The callback runs inside the compile, when this progress message is logged. If the wording
    // of the message changes, no stop is requested and the expected exception never comes.
    log.onEntry([&](const ovicraft::testing::LogEntry& entry) {
        if (entry.message.ends_with("Finalizing bytes...")) late.request_stop();
    });
    EXPECT_THROW(egg.compile(egg.data(), eggOptions(), late.get_token()), CancelledException);
}

}  // namespace
}  // namespace ovicraft::compile
