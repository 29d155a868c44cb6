#pragma once

#include <cstdint>
#include <vector>

#include "image/rgba_image.hpp"

namespace ovicraft::sprites {

namespace PixelIndices {
// An index outside every palette that stands for opaque black.
inline constexpr std::int64_t OPAQUE_PURE_BLACK = std::int64_t{2} << 16;
}  // namespace PixelIndices

// An indexed list of colours.
class ColorPalette {
public:
    static constexpr image::Rgba TRANSPARENT_BLACK = image::TRANSPARENT_BLACK;
    static constexpr image::Rgba OPAQUE_BLACK = image::OPAQUE_BLACK;

    explicit ColorPalette(std::vector<image::Rgba> colors) : colors_(std::move(colors)) {}

    // The colour at the index; PixelIndices::OPAQUE_PURE_BLACK gives opaque black. Any other
    // index outside the list fails with SpriteParserException.
    image::Rgba color(std::int64_t index) const;
    std::size_t size() const { return colors_.size(); }
    const std::vector<image::Rgba>& colors() const { return colors_; }

    // The game's standard 256-colour palette, entry 0 transparent black.
    static const ColorPalette& C1TransparentBlack();
    // The same with entry 0 opaque black.
    static const ColorPalette& C1OpaqueBlack();

private:
    std::vector<image::Rgba> colors_;
};

}  // namespace ovicraft::sprites
