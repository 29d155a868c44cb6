#include "pray_source/source_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pray_source/source_kind.hpp"
#include "pray_source/source_parser.hpp"
#include "pray_source/tests/source_bytes.hpp"

namespace ovicraft::pray_source {
namespace {

using namespace std::string_literals;

using testing::bytesOf;

// Positions say where a statement was read; only what it says must survive.
void forgetPositions(PraySource& source) {
    for (auto& block : source.blocks) {
        std::visit([](auto& b) { b.position = {}; }, block);
        if (auto* group = std::get_if<SourceGroup>(&block)) {
            for (auto& tag : group->tags) tag.position = {};
        }
    }
}

// An unpacked agent's source is written from its blocks, whatever bytes their names and values
// hold; the build reads it back, so the two must agree on every character.
TEST(PraySourceWriter, WhatItWritesReadsBackAsTheSameBlocks) {
    PraySource source;
    SourceGroup agent{"AGNT", "Quote \" and \\ back\\slash", {}, {}, CompressionHint::Stored};
    agent.tags = {
        {"Agent Type", 0, {}},
        {"Negative", -2147483647 - 1, {}},
        {"Lines", std::string("one\ntwo\r\nthree\rfour\tfive"), {}},
        {"Controls", "nul \0 bell \x07 esc \x1b del \x7f"s, {}},
        {"Text \xC3\xA9\xE2\x82\xAC \xC2\x81\xC2\x9D", std::string("(- not a comment -) @ \"x\""), {}},
        {"Script 1", FileReference{"scripts/main \"1\".cos"}, {}},
        {"Agent Type", std::string("again, as a string"), {}},
        {"", std::string(""), {}},
        {"Negative", 1, {}},
    };
    source.blocks.emplace_back(agent);
    source.blocks.emplace_back(SourceInline{"FILE", "a.c16", "files/a b.c16", {}, CompressionHint::Compressed});
    source.blocks.emplace_back(SourceGroup{"DSAG", "", {}, {}, CompressionHint::Default});
    source.blocks.emplace_back(SourceInline{"PHOT", "-._", "-._", {}, CompressionHint::Default});

    auto read = parsePraySource(bytesOf(writePraySource(source)), "unpacked.txt");
    forgetPositions(read);
    EXPECT_EQ(read.blocks, source.blocks);
    EXPECT_EQ(read.warnings.size(), 1u);  // "Negative" twice, as the block holds it
    EXPECT_EQ(writePraySource({}), "\"en-GB\"\n");
}

TEST(PraySourceKind, IsToldByContentNotByName) {
    const struct {
        std::string text;
        std::optional<SourceKind> kind;
    } cases[] = {
        {"\"en-GB\"\ngroup AGNT \"A\"\n", SourceKind::PraySource},
        {"\xEF\xBB\xBF  (- a note\n over lines -)\r\n\"en-GB\"", SourceKind::PraySource},
        {"\"de-DE\"", SourceKind::PraySource},  // its reader says what is wrong
        {"*# C3-Name \"A\"\ninst\n", SourceKind::Caos2Pray},
        {"\xEF\xBB\xBF*# DS-Name \"A\"\n", SourceKind::Caos2Pray},
        {"inst\r\n*# attach a.c16\r\n", SourceKind::Caos2Pray},
        {"inst\n  *# indented is a comment\n", std::nullopt},
        {"group AGNT \"A\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sourceKindOf(bytesOf(c.text)), c.kind) << c.text;
}

}  // namespace
}  // namespace ovicraft::pray_source
