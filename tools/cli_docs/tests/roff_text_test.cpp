#include "cli_docs/roff_text.hpp"

#include <gtest/gtest.h>

#include "render.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli_docs {
namespace {

struct RoffCase {
    std::string text;
    std::string roff;
};

TEST(RoffText, EscapesWhatRoffWouldReadAsMarkup) {
    const RoffCase cases[] = {
        {"--slot GB", "\\-\\-slot GB"},
        {"C:\\breeds\\fn", "C:\\ebreeds\\efn"},
        {".gen file", "\\&.gen file"},
        {"'quoted' start", "\\&'quoted' start"},
        {"a .gen or the egg's name", "a .gen or the egg's name"},
        {"one\n.so /etc/passwd", "one\n\\&.so /etc/passwd"},
        {"say \"hi\"", "say \\(dqhi\\(dq"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(roffText(c.text), c.roff) << c.text;
}

// What roffText makes of a text renders as that very text, with no request run and no warning.
TEST(RoffText, RendersAsTheTextItself) {
    const std::string texts[] = {
        ".so /etc/passwd",
        "'br at the start",
        "back\\slash \\fBnot bold\\fR and \\- kept",
        "--male-glyph FILE \"quoted\" value",
    };
    ovicraft::testing::TempDir dir;
    for (const auto& text : texts) {
        const auto page = dir.write("page.1", ".TH T 1\n.SH NAME\n" + roffText(text) + "\n.TP\n.B " + roffText(text) + "\nbody\n");
        const auto rendered = testing::renderManPage(page.string());
        EXPECT_EQ(rendered.exitCode, 0) << text;
        EXPECT_EQ(rendered.warnings, "") << text;
        // The line is filled twice: as a paragraph and as a tagged paragraph's tag.
        std::size_t found = 0;
        for (auto at = rendered.text.find(text); at != std::string::npos; at = rendered.text.find(text, at + 1)) ++found;
        EXPECT_EQ(found, 2u) << text << "\n" << rendered.text;
    }
}

}  // namespace
}  // namespace ovicraft::cli_docs
