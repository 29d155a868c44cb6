#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "glyphs/sprite_glyph.hpp"

namespace ovicraft::glyphs {
namespace {

// The page fills the frame field itself when the user picks a sprite, so it keeps its own
// copy of the default frame: a change on one side alone would show one frame and compile another.
TEST(DefaultGlyphFrame, ThePageOffersTheFrameTheCompilerUses) {
    std::ifstream page(OVICRAFT_PAGE_GLYPH_SELECT);
    ASSERT_TRUE(page) << OVICRAFT_PAGE_GLYPH_SELECT;
    std::ostringstream text;
    text << page.rdbuf();
    const std::string source = text.str();
    const std::regex declaration(R"(export const DEFAULT_GLYPH_FRAME = (\d+);)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(source, match, declaration));
    EXPECT_EQ(std::stoi(match[1].str()), DEFAULT_GLYPH_FRAME);
    EXPECT_FALSE(std::regex_search(match.suffix().first, source.cend(), declaration)) << "declared twice";
}

}  // namespace
}  // namespace ovicraft::glyphs
