/*
 * Pins how ids are handed out for in-memory pictures: an id belongs to one picture object, not to
 * its pixels, finds that object while it is alive, and is not reused once it has gone.
 */
#include "desktop/bridge/glyph_images.hpp"

#include <gtest/gtest.h>

#include <set>

namespace ovicraft::desktop {
namespace {

glyphs::ImageRef picture() { return std::make_shared<const image::RgbaImage>(1, 1); }

TEST(GlyphImages, APictureKeepsItsIdWhileItLivesAndAnIdIsNeverGivenAgain) {
    GlyphImages images;
    EXPECT_EQ(images.idOf(nullptr), std::nullopt);
    EXPECT_EQ(images.find("picture-1"), nullptr);

    auto first = picture();
    const auto second = picture();
    const auto firstId = images.idOf(first);
    ASSERT_TRUE(firstId);
    EXPECT_EQ(images.idOf(glyphs::ImageRef(first)), firstId);
    // Equal pixels, another picture.
    EXPECT_NE(images.idOf(second), firstId);
    EXPECT_EQ(images.find(*firstId), first);
    EXPECT_EQ(images.find(*images.idOf(second)), second);

    std::set<std::string> given{*firstId, *images.idOf(second)};
    // This drops the last owner, as the copy passed to idOf was a temporary. The null found next
    // therefore shows that GlyphImages does not keep the picture alive.
    first.reset();
    EXPECT_EQ(images.find(*firstId), nullptr);
    // New pictures, often at the address of the one gone, get new ids.
    for (int i = 0; i < 8; ++i) {
        const auto next = picture();
        EXPECT_TRUE(given.insert(*images.idOf(next)).second);
    }
    EXPECT_EQ(images.find(*firstId), nullptr);
    EXPECT_EQ(images.find(*images.idOf(second)), second);
}

}  // namespace
}  // namespace ovicraft::desktop
