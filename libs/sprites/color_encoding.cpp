/*
 * Precomputes the RGBA colour of all 65536 words for both encodings and both blacks, so that
 * decoding a pixel is a single lookup.
 */
#include "sprites/color_encoding.hpp"

#include <memory>

namespace ovicraft::sprites {

std::string_view colorEncodingName(ColorEncoding encoding) { return encoding == ColorEncoding::X_565 ? "565" : "555"; }

namespace {

std::unique_ptr<const ColorTable> buildTable(ColorEncoding encoding, bool keepBlack) {
    auto table = std::make_unique<ColorTable>();
    // The counter is wider than 16 bits because a uint16_t would wrap after 65535 and never end
    // the loop.
    for (std::size_t word = 0; word < table->size(); ++word) {
        (*table)[word] = decodeColor(encoding, static_cast<std::uint16_t>(word));
    }
    (*table)[0] = keepBlack ? image::OPAQUE_BLACK : image::TRANSPARENT_BLACK;
    return table;
}

}  // namespace

const ColorTable& colorTable(ColorEncoding encoding, SpriteBlack black) {
    const bool keepBlack = black == SpriteBlack::Opaque;
    // The first call builds all four tables, whichever it asks for; static initialisation is
    // thread-safe.
    static const auto t565 = buildTable(ColorEncoding::X_565, false);
    static const auto t565Black = buildTable(ColorEncoding::X_565, true);
    static const auto t555 = buildTable(ColorEncoding::X_555, false);
    static const auto t555Black = buildTable(ColorEncoding::X_555, true);
    if (encoding == ColorEncoding::X_565) return keepBlack ? *t565Black : *t565;
    return keepBlack ? *t555Black : *t555;
}

}  // namespace ovicraft::sprites
