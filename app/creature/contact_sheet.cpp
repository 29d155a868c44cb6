/*
 * Lays out assembled creatures as a labelled grid, one row per entry and one column per facing,
 * and enlarges pictures by whole pixels. layOutSheet first measures all rows, since the shared
 * column width and the sheet's size must be known before anything is painted, then draws the
 * labels and creatures and records where each creature landed.
 */
#include "creature/contact_sheet.hpp"

#include <algorithm>

#include "creature/label_font.hpp"
#include "errors/exception.hpp"

namespace ovicraft::creature {

namespace {

constexpr std::int32_t LABEL_SIZE = 2;
constexpr std::int32_t GAP = 8;
constexpr image::Rgba GROUND{232, 232, 232, 255};
constexpr image::Rgba INK{40, 40, 40, 255};
// In the order of ALL_FACINGS, which names the cells below; a row's facings must follow that order
// too.
constexpr std::array<std::string_view, 4> FACING_LETTERS{"R", "L", "T", "A"};

}  // namespace

ContactSheet layOutSheet(const std::vector<SheetRow>& rows) {
    // Columns as wide as the widest creature; each row as tall as its own tallest, so that a
    // baby's row is not a grown-up's height of empty ground.
    std::int32_t cellWidth = LABEL_GLYPH_WIDTH * LABEL_SIZE;
    std::int32_t labelColumn = 0;
    std::vector<std::int32_t> rowHeights;
    for (const auto& row : rows) {
        labelColumn = std::max(labelColumn, labelWidth(row.label, LABEL_SIZE));
        std::int32_t rowHeight = LABEL_GLYPH_HEIGHT * LABEL_SIZE;
        for (const auto& creature : row.facings) {
            cellWidth = std::max(cellWidth, creature.image.width);
            rowHeight = std::max(rowHeight, creature.image.height);
        }
        rowHeights.push_back(rowHeight);
    }
    const std::int32_t left = GAP + labelColumn + GAP;
    const std::int32_t top = GAP + LABEL_GLYPH_HEIGHT * LABEL_SIZE + GAP;
    // Every column brings its own gap, so the right edge has one as well: with a label column of
    // 60 and cells of 100, left is 76 and the width 76 + 4 * 108 = 508.
    const auto width = std::int64_t{left} + 4 * std::int64_t{cellWidth + GAP};
    auto height = std::int64_t{top};
    for (const auto rowHeight : rowHeights) height += std::int64_t{rowHeight} + GAP;
    // The limit is 8192 * 8 = 65536 either way, tested in 64 bits before the casts to 32.
    if (width > MAX_CREATURE_SIDE * 8 || height > MAX_CREATURE_SIDE * 8) {
        throw Exception("a contact sheet of " + std::to_string(width) + " by " + std::to_string(height) +
                        " pixels is too large to draw");
    }

    ContactSheet sheet;
    sheet.image = image::RgbaImage(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    std::ranges::fill(sheet.image.pixels, GROUND);
    for (std::size_t column = 0; column < 4; ++column) {
        const auto x = left + static_cast<std::int32_t>(column) * (cellWidth + GAP);
        const auto letter = FACING_LETTERS[column];
        drawLabel(sheet.image, letter, x + (cellWidth - labelWidth(letter, LABEL_SIZE)) / 2, GAP, LABEL_SIZE, INK);
    }
    std::int32_t y = top;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto cellHeight = rowHeights[r];
        drawLabel(sheet.image, rows[r].label, GAP, y + (cellHeight - LABEL_GLYPH_HEIGHT * LABEL_SIZE) / 2, LABEL_SIZE,
                  INK);
        for (std::size_t column = 0; column < 4; ++column) {
            const auto& creature = rows[r].facings[column];
            const auto x = left + static_cast<std::int32_t>(column) * (cellWidth + GAP);
            // Centred across the cell but standing on its bottom edge, so a row shares one
            // baseline: a creature 60 high in a cell of 100 starts 40 down.
            const SheetCell cell{r, ALL_FACINGS[column], x + (cellWidth - creature.image.width) / 2,
                                 y + cellHeight - creature.image.height};
            drawOver(sheet.image, creature.image, cell.x, cell.y);
            sheet.cells.push_back(cell);
        }
        y += cellHeight + GAP;
    }
    return sheet;
}

image::RgbaImage scaledImage(const image::RgbaImage& picture, std::int32_t scale) {
    if (scale == 1) return picture;
    image::RgbaImage out(picture.width * scale, picture.height * scale);
    for (std::int32_t y = 0; y < out.height; ++y) {
        // Whole-number division repeats each pixel: at scale 3, columns 0 to 2 read source column
        // 0 and column 3 reads 1. The scale must be at least 1.
        for (std::int32_t x = 0; x < out.width; ++x) out.at(x, y) = picture.at(x / scale, y / scale);
    }
    return out;
}

}  // namespace ovicraft::creature
