#include "glyphs/glyph_image.hpp"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "glyphs/resampling.hpp"
#include "log/log.hpp"
#include "sprites/c16_compiler.hpp"
#include "sprites/program_alpha_cutoff.hpp"

namespace ovicraft::glyphs {

using image::Rgba;
using image::RgbaImage;

namespace {

constexpr Rgba MASK_SOLID{255, 255, 255, 255};
constexpr Rgba MASK_CLEAR{0, 0, 0, 255};

// Light: alpha above 180 and (red + green + blue) * alpha / 255 above 18.
bool isLight(const Rgba& p) { return p.a > 180 && (p.r + p.g + p.b) * p.a > 18 * 255; }

// Made in place: the image is not needed once the mask is, and the largest pictures allowed
// must not need a second copy of their size.
RgbaImage toMask(RgbaImage image) {
    for (auto& p : image.pixels) p = p.a >= 180 ? MASK_SOLID : MASK_CLEAR;
    return image;
}

RgbaImage scaleMask(const RgbaImage& mask) {
    const bool narrow = TARGET_SIZE > mask.width / 2 + 1;
    const bool low = TARGET_SIZE > mask.height / 2 + 1;
    if (narrow || low) {
        const auto reduced =
            nearestNeighbour(mask, narrow ? mask.width / 2 : TARGET_SIZE, low ? mask.height / 2 : TARGET_SIZE);
        return nearestNeighbour(reduced, TARGET_SIZE, TARGET_SIZE);
    }
    return bilinear(mask, TARGET_SIZE, TARGET_SIZE);
}

}  // namespace

bool clearDarkBorder(RgbaImage& image) {
    const auto w = image.width;
    const auto h = image.height;
    const auto at = [w](std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    };
    // One byte per pixel holds whether it is dark and, per diagonal, whether every pixel from
    // it to the edge is dark: the largest pictures allowed must not need five such arrays.
    constexpr std::uint8_t DARK = 1;
    constexpr std::uint8_t UP_LEFT = 2;
    constexpr std::uint8_t UP_RIGHT = 4;
    constexpr std::uint8_t DOWN_LEFT = 8;
    constexpr std::uint8_t DOWN_RIGHT = 16;
    std::vector<std::uint8_t> flags(image.pixels.size());
    for (std::size_t k = 0; k < flags.size(); ++k) flags[k] = isLight(image.pixels[k]) ? 0 : DARK;
    const auto darkTo = [&](std::size_t k, bool edge, std::int32_t x, std::int32_t y, std::uint8_t diagonal) {
        return (flags[k] & DARK) != 0 && (edge || (flags[at(x, y)] & diagonal) != 0) ? diagonal : 0;
    };
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const auto k = at(x, y);
            flags[k] |= darkTo(k, x == 0 || y == 0, x - 1, y - 1, UP_LEFT);
            flags[k] |= darkTo(k, x == w - 1 || y == 0, x + 1, y - 1, UP_RIGHT);
        }
    }
    for (std::int32_t y = h - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const auto k = at(x, y);
            flags[k] |= darkTo(k, x == 0 || y == h - 1, x - 1, y + 1, DOWN_LEFT);
            flags[k] |= darkTo(k, x == w - 1 || y == h - 1, x + 1, y + 1, DOWN_RIGHT);
        }
    }
    bool cleared = false;
    for (std::size_t k = 0; k < flags.size(); ++k) {
        if ((flags[k] & (UP_LEFT | UP_RIGHT | DOWN_LEFT | DOWN_RIGHT)) != 0) {
            image.pixels[k] = image::TRANSPARENT_BLACK;
            cleared = true;
        }
    }
    return cleared;
}

RgbaImage resizeToGlyph(const RgbaImage& source) {
    RgbaImage cleared = source;
    if (clearDarkBorder(cleared)) log::Log::i("Shrank black border");
    auto scaled = nearestNeighbour(cleared, TARGET_SIZE, TARGET_SIZE);
    const auto mask = scaleMask(toMask(std::move(cleared)));
    for (std::size_t k = 0; k < scaled.pixels.size(); ++k) {
        if (mask.pixels[k] != MASK_SOLID) scaled.pixels[k] = image::TRANSPARENT_BLACK;
    }
    return scaled;
}

RgbaImage toGlyphSize(const RgbaImage& frame) {
    // A frame made as a glyph already is one: resizing would still clear its dark edge and
    // drop its soft pixels.
    if (frame.width == TARGET_SIZE && frame.height == TARGET_SIZE) return frame;
    if (frame.width == frame.height) return resizeToGlyph(frame);
    const auto trimmed = trimToVisible(frame);
    const double scale = trimmed.width == trimmed.height  ? NON_WHITESPACE_SIZE / trimmed.width
                         : trimmed.width > trimmed.height ? NON_WHITESPACE_SIZE / frame.width
                                                          : NON_WHITESPACE_SIZE / frame.height;
    const auto width = static_cast<std::int32_t>(trimmed.width * scale);
    const auto height = static_cast<std::int32_t>(trimmed.height * scale);
    const auto scaled = nearestNeighbour(trimmed, width, height);
    RgbaImage glyph(TARGET_SIZE, TARGET_SIZE);
    const auto left = (TARGET_SIZE - width) / 2;
    const auto top = (TARGET_SIZE - height) / 2;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) glyph.at(left + x, top + y) = scaled.at(x, y);
    }
    return glyph;
}

void warnIfFullyTransparent(const RgbaImage& glyph, const std::string& filename) {
    // Visible as the sprite writer sees it: solid enough, and not the black it makes transparent.
    const auto cutoff = sprites::programAlphaCutoff.load();
    const auto visible = [cutoff](const Rgba& p) { return p.a >= cutoff && (p.r != 0 || p.g != 0 || p.b != 0); };
    if (std::ranges::any_of(glyph.pixels, visible)) return;
    log::Log::w("The glyph " + (filename.empty() ? std::string("without a name") : "'" + filename + "'") +
                " is fully transparent: nothing of its source is solid enough to show at 60 by 60");
}

bytes::Bytes glyphSpriteBytes(const RgbaImage& glyph) {
    return sprites::C16Compiler{}.compileSpriteFromLoadedImages(
        std::span<const RgbaImage>(&glyph, 1), sprites::SpriteBlack::Transparent, sprites::ColorEncoding::X_565);
}

}  // namespace ovicraft::glyphs
