#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "creature/assembly.hpp"
#include "image/rgba_image.hpp"

namespace ovicraft::creature {

// One row of a contact sheet: a creature in the four facings, in ALL_FACINGS order.
struct SheetRow {
    std::string label;  // drawn at the row's left, in the label font's characters
    std::array<AssembledCreature, 4> facings;
};

struct SheetCell {
    std::size_t row = 0;
    Facing facing = Facing::Right;
    std::int32_t x = 0;  // the creature picture's corner in the sheet
    std::int32_t y = 0;
};

struct ContactSheet {
    image::RgbaImage image;
    std::vector<SheetCell> cells;  // row by row, facings in order
};

// Lays the rows out on an opaque ground, the facings' letters (R, L, T, A) above the columns
// and each row's label at its left; every creature centred across its cell with its
// picture's foot on the cell's floor, so that the facings of a row stand on one line.
ContactSheet layOutSheet(const std::vector<SheetRow>& rows);

// Each pixel as a `scale` by `scale` square.
image::RgbaImage scaledImage(const image::RgbaImage& picture, std::int32_t scale);

}  // namespace ovicraft::creature
