/*
 * Draws short labels straight into a picture from a bitmap font held in the source. drawLabel
 * looks each character up in the glyph table, enlarges every font pixel to a square and moves
 * right by one glyph and a gap; labelWidth works out the same spacing without drawing.
 */
#include "creature/label_font.hpp"

#include <array>
#include <string>

#include "errors/exception.hpp"

namespace ovicraft::creature {

namespace {

struct Glyph {
    char character;
    std::array<const char*, LABEL_GLYPH_HEIGHT> rows;
};

// A '#' is painted and any other character leaves the picture as it was. Each row needs its full
// three characters, because drawLabel indexes them without checking a length.
constexpr std::array<Glyph, 16> GLYPHS{{
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", "###", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", "..#", "..#", "..#"}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
}};

const Glyph& glyphOf(char c) {
    for (const auto& glyph : GLYPHS) {
        if (glyph.character == c) return glyph;
    }
    throw Exception(std::string("the label font has no '") + c + "'");
}

}  // namespace

std::int32_t labelWidth(std::string_view text, std::int32_t size) {
    if (text.empty()) return 0;
    const auto count = static_cast<std::int32_t>(text.size());
    // The last character has no gap after it: three characters at size 2 take (3 * 4 - 1) * 2 = 22
    // pixels.
    return (count * (LABEL_GLYPH_WIDTH + 1) - 1) * size;
}

void drawLabel(image::RgbaImage& picture, std::string_view text, std::int32_t x, std::int32_t y, std::int32_t size,
               image::Rgba colour) {
    for (const char c : text) {
        const auto& glyph = glyphOf(c);
        for (std::int32_t row = 0; row < LABEL_GLYPH_HEIGHT; ++row) {
            for (std::int32_t column = 0; column < LABEL_GLYPH_WIDTH; ++column) {
                if (glyph.rows[static_cast<std::size_t>(row)][column] != '#') continue;
                for (std::int32_t dy = 0; dy < size; ++dy) {
                    for (std::int32_t dx = 0; dx < size; ++dx) {
                        const auto px = x + column * size + dx;
                        const auto py = y + row * size + dy;
                        // Clipping is done pixel by pixel, so a label that starts at a negative x
                        // or y still shows the part that falls inside.
                        if (px >= 0 && py >= 0 && px < picture.width && py < picture.height) picture.at(px, py) = colour;
                    }
                }
            }
        }
        x += (LABEL_GLYPH_WIDTH + 1) * size;
    }
}

}  // namespace ovicraft::creature
