#include "creature/contact_sheet.hpp"

#include <gtest/gtest.h>

#include "creature/label_font.hpp"
#include "errors/exception.hpp"

namespace ovicraft::creature {
namespace {

using image::Rgba;
using image::RgbaImage;

AssembledCreature flat(std::int32_t width, std::int32_t height, Rgba colour) {
    return {RgbaImage(width, height, std::vector<Rgba>(static_cast<std::size_t>(width * height), colour)), {}};
}

TEST(ContactSheetTest, LaysTheFacingsOutInColumnsStandingOnEachRowsFloor) {
    const Rgba red{255, 0, 0, 255};
    const Rgba blue{0, 0, 255, 255};
    std::vector<SheetRow> rows(2);
    rows[0] = {"0M", {flat(10, 20, red), flat(6, 20, red), flat(10, 10, red), flat(10, 20, red)}};
    rows[1] = {"12F", {flat(4, 4, blue), flat(4, 4, blue), flat(4, 4, blue), flat(4, 4, blue)}};
    const auto sheet = layOutSheet(rows);

    ASSERT_EQ(sheet.cells.size(), 8u);
    // Cells 10 wide, the first row 20 tall and the second as tall as its label (10), the
    // widest label (3 characters at 2 pixels) in a column of its own.
    const std::int32_t left = 8 + labelWidth("12F", 2) + 8;
    const std::int32_t top = 8 + 10 + 8;
    EXPECT_EQ(sheet.image.width, left + 4 * (10 + 8));
    EXPECT_EQ(sheet.image.height, top + (20 + 8) + (10 + 8));
    EXPECT_EQ(sheet.cells[1].facing, Facing::Left);
    EXPECT_EQ(sheet.cells[1].x, left + 18 + 2);  // centred across its cell
    EXPECT_EQ(sheet.cells[2].y, top + 10);       // its foot on the floor
    EXPECT_EQ(sheet.cells[5].row, 1u);
    EXPECT_EQ(sheet.cells[5].y, top + 28 + 6);
    EXPECT_EQ(sheet.image.at(sheet.cells[2].x, sheet.cells[2].y), red);
    EXPECT_EQ(sheet.image.at(sheet.cells[2].x, sheet.cells[2].y - 1), (Rgba{232, 232, 232, 255}));
    EXPECT_EQ(sheet.image.at(sheet.cells[7].x + 3, sheet.cells[7].y + 3), blue);
    // The label "0M": the 0's top-left corner is ink, its middle is not.
    const std::int32_t labelTop = top + (20 - 10) / 2;
    EXPECT_EQ(sheet.image.at(8, labelTop), (Rgba{40, 40, 40, 255}));
    EXPECT_EQ(sheet.image.at(8 + 2, labelTop + 4), (Rgba{232, 232, 232, 255}));
    // "R" above the first column.
    EXPECT_EQ(sheet.image.at(left + 2, 8), (Rgba{40, 40, 40, 255}));
}

TEST(ContactSheetTest, ALabelOutsideTheFontIsRefused) {
    RgbaImage picture(20, 20);
    EXPECT_THROW(drawLabel(picture, "0x", 0, 0, 1, Rgba{}), Exception);
}

TEST(ContactSheetTest, ScalingRepeatsEachPixel) {
    const RgbaImage picture(2, 1, {Rgba{1, 2, 3, 4}, Rgba{5, 6, 7, 8}});
    const auto scaled = scaledImage(picture, 3);
    ASSERT_EQ(scaled.width, 6);
    ASSERT_EQ(scaled.height, 3);
    EXPECT_EQ(scaled.at(2, 2), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(scaled.at(3, 0), (Rgba{5, 6, 7, 8}));
    EXPECT_EQ(scaledImage(picture, 1), picture);
}

}  // namespace
}  // namespace ovicraft::creature
