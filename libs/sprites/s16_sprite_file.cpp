/*
 * Reads an S16 frame table and prepares frames that decode later. The table read checks the
 * encoding and each frame's size, then gives every SpriteFrameAsync a lambda holding its offset,
 * size and colour table. Pixels are read when that lambda runs, through the reader it shares.
 */
#include "sprites/s16_sprite_file.hpp"

#include <algorithm>
#include <string>

#include "sprites/color_encoding.hpp"
#include "sprites/frame_size_limit.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

namespace {

using bytes::ByteStreamReader;
using bytes::ByteStreamReaderEx;

SpriteFrames readFrameTable(const std::shared_ptr<ByteStreamReader>& reader, SpriteBlack black) {
    return reader->readAtPositionReturning(0, [&](ByteStreamReaderEx& file) {
        const auto encodingValue = file.uInt32();
        if (encodingValue > 1) {
            throw SpriteParserException("S16 file encoding not recognized. ('" + std::to_string(encodingValue) + "')");
        }
        // The tables are static, so the decoders can keep a plain pointer.
        const auto* table = &colorTable(encodingValue == 1 ? ColorEncoding::X_565 : ColorEncoding::X_555, black);
        const auto count = file.uInt16();
        // Each frame's header takes 8 bytes, so what is left bounds the room to set aside.
        SpriteFrames frames;
        // A count of 65535 in a file with 80 bytes left reserves room for 10 frames, not 65535.
        frames.reserve(std::min<std::size_t>(count, (file.size() - static_cast<std::size_t>(file.position())) / 8));
        for (std::size_t i = 0; i < count; ++i) {
            const auto offset = file.uInt32();
            const auto width = file.uInt16();
            const auto height = file.uInt16();
            checkFrameSize("S16", i, width, height);
            // Captured by value because the lambda outlives this call; its share of the reader
            // keeps the bytes reachable.
            auto decode = [reader, offset, width, height, table] {
                return reader->readAtPositionReturning(offset, [&](ByteStreamReaderEx& whole) {
                    // Taken whole first, so a frame that runs past the end fails before allocating.
                    const auto data = whole.bytesView(std::size_t{width} * height * 2);
                    image::RgbaImage image(width, height);
                    for (std::size_t k = 0; k < image.pixels.size(); ++k) {
                        // Words are stored low byte first: bytes 00 F8 make 0xF800, which in 5-6-5
                        // decodes to red 248.
                        image.pixels[k] = (*table)[static_cast<std::uint16_t>(data[2 * k] | (data[2 * k + 1] << 8))];
                    }
                    return image;
                });
            };
            frames.push_back(std::make_shared<SpriteFrameAsync>(width, height, std::move(decode)));
        }
        return frames;
    });
}

}  // namespace

S16SpriteFile::S16SpriteFile(std::shared_ptr<ByteStreamReader> reader, SpriteBlack black)
    : table_(std::move(reader),
             [black](const std::shared_ptr<ByteStreamReader>& r) { return readFrameTable(r, black); }) {}

}  // namespace ovicraft::sprites
