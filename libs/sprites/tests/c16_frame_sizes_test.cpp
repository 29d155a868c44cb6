/*
 * Checks that c16FrameSizes needs only the header, the frame entries and the line tables. It gives
 * the full list once a head holds them, and nothing at all, rather than the first few sizes, for a
 * shorter one.
 */
#include "sprites/c16_frame_sizes.hpp"

#include <gtest/gtest.h>

#include "sprites/tests/sprite_fixtures.hpp"

namespace ovicraft::sprites {
namespace {

TEST(C16FrameSizes, ReadFromTheTablesAloneOfAnyHeadThatHoldsThem) {
    const auto file = testing::compiledC16({image::RgbaImage(3, 2), image::RgbaImage(1, 5), image::RgbaImage(4, 1)});
    const std::vector<FrameSize> expected{{3, 2}, {1, 5}, {4, 1}};
    EXPECT_EQ(c16FrameSizes(file), expected);
    // Header, three frame entries and the line tables of 1, 4 and 0 further lines.
    const std::size_t tablesEnd = 6 + 3 * 8 + (1 + 4 + 0) * 4;
    EXPECT_EQ(c16FrameSizes(bytes::ByteSpan(file).first(tablesEnd)), expected);
    for (std::size_t size = 0; size < tablesEnd; ++size) {
        EXPECT_EQ(c16FrameSizes(bytes::ByteSpan(file).first(size)), std::nullopt) << size;
    }
}

TEST(C16FrameSizes, NothingForWhatIsNotAC16) {
    auto file = testing::compiledC16({image::RgbaImage(3, 2)});
    // The tables stay sound, so the flags alone must cause the refusal.
    file[0] = 0;  // an S16's flags
    EXPECT_EQ(c16FrameSizes(file), std::nullopt);
    file[0] = 7;
    EXPECT_EQ(c16FrameSizes(file), std::nullopt);
}

}  // namespace
}  // namespace ovicraft::sprites
