/*
 * Reads an SPR frame table in either layout and prepares frames that look their bytes up in a
 * palette when first asked for. The table read checks each frame's size and byte range, so a frame
 * reaching past the end fails the whole table rather than its own decoding. All frames of a file
 * share one palette and one reader.
 */
#include "sprites/spr_sprite_file.hpp"

#include <algorithm>
#include <string>

#include "sprites/frame_size_limit.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

namespace {

using bytes::ByteStreamReader;
using bytes::ByteStreamReaderEx;

SpriteFrames readFrameTable(const std::shared_ptr<ByteStreamReader>& reader, SprLayout layout,
                            const std::shared_ptr<const ColorPalette>& palette) {
    return reader->readAtPositionReturning(0, [&](ByteStreamReaderEx& file) {
        const auto count = file.uInt16();
        const auto size = file.size();
        const bool protoType = layout == SprLayout::Prototype;
        // Each frame's header takes at least 4 bytes, so what is left bounds the room to set aside.
        SpriteFrames frames;
        // Dividing by the smaller prototype header, 2 + 1 + 1 bytes, gives enough room for both
        // layouts.
        frames.reserve(std::min<std::size_t>(count, (size - static_cast<std::size_t>(file.position())) / 4));
        for (std::size_t i = 0; i < count; ++i) {
            // The fields must be read in this order, since each read moves the position on to the
            // next.
            const std::uint32_t offset = protoType ? file.uInt16() : file.uInt32();
            const std::uint16_t width = protoType ? file.uInt8() : file.uInt16();
            const std::uint16_t height = protoType ? file.uInt8() : file.uInt16();
            checkFrameSize("SPR", i, width, height);
            // Summed in 64 bits because a 32-bit offset near its maximum would wrap and pass the
            // check. The end is exclusive: offset 10 with 2 by 3 pixels ends at 16, which fits a
            // 16-byte file.
            const auto end = std::uint64_t{offset} + std::uint64_t{width} * height;
            if (end > size) {
                throw SpriteParserException("Invalid byte range requested. Total Bytes: " + std::to_string(size) +
                                            "; Offset: " + std::to_string(offset) + ", Width:" + std::to_string(width) +
                                            ", Height:" + std::to_string(height) + "; EndByte: " + std::to_string(end) +
                                            "}");
            }
            auto decode = [reader, offset, width, height, palette] {
                return reader->readAtPositionReturning(offset, [&](ByteStreamReaderEx& whole) {
                    const auto data = whole.bytesView(std::size_t{width} * height);
                    image::RgbaImage image(width, height);
                    // A byte beyond a palette of fewer than 256 colours makes color() throw, so
                    // that frame's image() call fails.
                    for (std::size_t k = 0; k < image.pixels.size(); ++k) image.pixels[k] = palette->color(data[k]);
                    return image;
                });
            };
            frames.push_back(std::make_shared<SpriteFrameAsync>(width, height, std::move(decode)));
        }
        return frames;
    });
}

}  // namespace

// The palette is held by shared pointer so that copying the callable or a decoder does not copy
// its colours, and a repeated table read can use it again.
SprSpriteFile::SprSpriteFile(std::shared_ptr<ByteStreamReader> reader, SprLayout layout, ColorPalette palette)
    : table_(std::move(reader),
             [layout, shared = std::make_shared<const ColorPalette>(std::move(palette))](
                 const std::shared_ptr<ByteStreamReader>& r) { return readFrameTable(r, layout, shared); }) {}

// Passes a copy of the shared standard palette on to the other constructor.
SprSpriteFile::SprSpriteFile(std::shared_ptr<ByteStreamReader> reader, SprLayout layout, SpriteBlack black)
    : SprSpriteFile(std::move(reader), layout,
                    black == SpriteBlack::Opaque ? ColorPalette::C1OpaqueBlack()
                                                 : ColorPalette::C1TransparentBlack()) {}

}  // namespace ovicraft::sprites
