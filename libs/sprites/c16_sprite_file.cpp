#include "sprites/c16_sprite_file.hpp"

#include <algorithm>
#include <string>

#include "bytes/io_exception.hpp"
#include "sprites/frame_size_limit.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

namespace {

using bytes::ByteSpan;
using bytes::ByteStreamReader;
using bytes::ByteStreamReaderEx;

struct FrameEntry {
    std::uint32_t offset;
    std::uint16_t width;
    std::uint16_t height;
};

// The bytes [start, end) of the file, refused with the byte streams' range errors.
ByteSpan frameRange(ByteStreamReaderEx& file, std::int64_t start, std::int64_t end) {
    const auto size = static_cast<std::int64_t>(file.size());
    if (end > size) {
        throw NotEnoughBytesException("ByteBuffer copy of range is invalid. EndOffset " + std::to_string(end) + " > " +
                                      std::to_string(size));
    }
    if (end < start) {
        throw IOException("ByteBuffer copy of range is invalid. EndOffset " + std::to_string(end) + " < start " +
                          std::to_string(start));
    }
    file.setPosition(start);
    return file.bytesView(static_cast<std::size_t>(end - start));
}

std::int64_t mostBytesOf(const FrameEntry& entry) { return mostC16FrameBytes(entry.width, entry.height); }

// A frame that spans more of the file than its lines could take is refused from the table:
// decoding it would walk bytes that no line holds, and reading them is all such a file is for.
void checkFrameSpan(std::size_t index, const FrameEntry& entry, std::int64_t end) {
    const auto span = end - std::int64_t{entry.offset};
    if (span <= mostBytesOf(entry)) return;
    throw SpriteParserException("C16 frame " + std::to_string(index) + " of " + std::to_string(entry.width) + " by " +
                                std::to_string(entry.height) + " pixels spans " + std::to_string(span) +
                                " bytes of the file; such a frame takes at most " +
                                std::to_string(mostBytesOf(entry)));
}

SpriteFrames readFrameTable(const std::shared_ptr<ByteStreamReader>& reader, SpriteBlack black) {
    return reader->readAtPositionReturning(0, [&](ByteStreamReaderEx& file) {
        const auto flags = file.uInt32();
        if ((flags & 2) == 0) {
            throw SpriteParserException("C16 parse exception. This file is probably a S16 masquerading as a C16!");
        }
        if (flags > 3) {
            throw SpriteParserException("C16 file encoding not recognised. ('" + std::to_string(flags) + "')");
        }
        const auto encoding = (flags & 1) != 0 ? ColorEncoding::X_565 : ColorEncoding::X_555;
        const auto count = file.uInt16();
        const auto size = file.size();

        // Each frame's header takes at least 8 bytes, so what is left bounds the room to set aside.
        std::vector<FrameEntry> entries;
        entries.reserve(std::min<std::size_t>(count, (size - static_cast<std::size_t>(file.position())) / 8));
        for (std::size_t i = 0; i < count; ++i) {
            const auto offset = file.uInt32();
            if (offset > size) {
                throw SpriteParserException("Offset for data out of range. Max: " + std::to_string(size) +
                                            "; Offset: " + std::to_string(offset));
            }
            const auto width = file.uInt16();
            const auto height = file.uInt16();
            // A frame's header holds height - 1 line offsets; with no lines there is no
            // telling where the next header starts.
            if (height == 0) {
                throw SpriteParserException("C16 frame table is invalid. Frame '" + std::to_string(i) +
                                            "' has a height of 0");
            }
            checkFrameSize("C16", i, width, height);
            // The line offsets are not needed: lines are read one after the other.
            file.skip((static_cast<std::int64_t>(height) - 1) * 4);
            entries.push_back({offset, width, height});
        }

        SpriteFrames frames;
        frames.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto entry = entries[i];
            // A frame ends where the next begins; the last one just before the file's last byte.
            const std::int64_t end =
                i + 1 < entries.size() ? std::int64_t{entries[i + 1].offset} : static_cast<std::int64_t>(size) - 1;
            checkFrameSpan(i, entry, end);
            auto decode = [reader, entry, end, i, encoding, black] {
                return reader->readAtPositionReturning(0, [&](ByteStreamReaderEx& whole) {
                    auto frameBytes = ByteStreamReaderEx::view(frameRange(whole, entry.offset, end));
                    return decodeC16Frame(frameBytes, entry.width, entry.height, i, encoding, black);
                });
            };
            frames.push_back(std::make_shared<SpriteFrameAsync>(entry.width, entry.height, std::move(decode)));
        }
        return frames;
    });
}

}  // namespace

C16SpriteFile::C16SpriteFile(std::shared_ptr<ByteStreamReader> reader, SpriteBlack black)
    : table_(std::move(reader),
             [black](const std::shared_ptr<ByteStreamReader>& r) { return readFrameTable(r, black); }) {}

image::RgbaImage decodeC16Frame(ByteStreamReaderEx& frameBytes, std::uint16_t width, std::uint16_t height,
                                std::size_t index, ColorEncoding encoding, SpriteBlack black) {
    const auto spriteBlack = black == SpriteBlack::Opaque ? image::OPAQUE_BLACK : image::TRANSPARENT_BLACK;
    // Each line takes at least its end word and a run word per 16,383 pixels, so the frame's
    // bytes can hold only so many lines. Room is made for those alone: bytes that claim a
    // huge frame cannot make the decoder allocate more than their own content could fill.
    const std::size_t lineBytesAtLeast = 2 * ((std::size_t{width} + 16382) / 16383 + 1);
    const std::size_t linesAtMost = frameBytes.size() / lineBytesAtLeast;
    std::vector<image::Rgba> pixels;
    pixels.reserve(std::size_t{width} * std::min<std::size_t>(height, linesAtMost));
    for (std::size_t y = 0; y < height; ++y) {
        // Past the lines that fit, a line is still read, to fail with the error it meets.
        image::Rgba* line = nullptr;
        if (y < linesAtMost) {
            pixels.resize(pixels.size() + width);
            line = pixels.data() + pixels.size() - width;
        }
        std::uint32_t x = 0;
        // Bytes that are nothing but empty runs (zeros) must not be walked to the end of the file.
        std::int64_t emptyRuns = 0;
        while (x < width) {
            const auto word = frameBytes.uInt16();
            const std::uint32_t length = (word & 0x7FFFu) >> 1;
            if (length == 0 && ++emptyRuns > C16_EMPTY_RUNS_PER_PIXEL * width) {
                throw SpriteParserException("Line " + std::to_string(y) + " of sprite '" + std::to_string(index) +
                                            "' holds more runs of length 0 than its " + std::to_string(width) +
                                            " pixels allow");
            }
            if (x + length > width) {
                throw SpriteParserException("RunLength (" + std::to_string(length) + ") + X(" + std::to_string(x) +
                                            ") is greater than width(" + std::to_string(width) + ") sprite '" +
                                            std::to_string(index) + "'");
            }
            if ((word & 1) != 0) {
                const auto data = frameBytes.bytesView(std::size_t{length} * 2);
                for (std::uint32_t k = 0; line != nullptr && k < length; ++k) {
                    const auto colour = static_cast<std::uint16_t>(data[2 * k] | (data[2 * k + 1] << 8));
                    // In a colour run the word 0 is opaque black, whatever the sprite's black is.
                    line[x + k] = colour == 0 ? image::OPAQUE_BLACK : decodeColor(encoding, colour);
                }
            } else if (line != nullptr) {
                std::fill(line + x, line + x + length, spriteBlack);
            }
            x += length;
        }
        frameBytes.uInt16();  // end of line
    }
    return image::RgbaImage(width, height, std::move(pixels));
}

}  // namespace ovicraft::sprites
