/*
 * Turns loaded images into the bytes of one C16 file, building the tables and the pixel data in
 * two writers and joining them at the end. The size of the tables follows from the frame count and
 * heights alone, so the place of the first frame's data is known before a pixel is encoded.
 * encodeFrame appends a frame's runs to the data and answers line offsets relative to that frame,
 * which the compile loop shifts into file offsets. Both writers must take the frames in the same
 * order.
 */
#include "sprites/c16_compiler.hpp"

#include <limits>
#include <string>
#include <vector>

#include "bytes/byte_stream_writer_ex.hpp"
#include "sprites/program_alpha_cutoff.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

namespace {

using bytes::ByteStreamWriterEx;

constexpr std::uint32_t MAX_RUN = 32767;
constexpr std::int64_t MAX_FIELD = std::numeric_limits<std::uint16_t>::max();

// Black is judged on the pixel as given, before it is encoded: (0, 0, 0) is clear unless black is
// kept, while (1, 0, 0) is a coloured pixel if its alpha reaches the cutoff.
bool isClear(const image::Rgba& p, bool keepBlack, std::int32_t alphaCutoff) {
    return p.a < alphaCutoff || (!keepBlack && p.r == 0 && p.g == 0 && p.b == 0);
}

// Writes one frame's lines and answers the offsets of lines 2 and on within the frame's data.
// A run ends where the pixels' transparency changes, at the end of the line, or when it
// holds 32,767 pixels.
std::vector<std::int64_t> encodeFrame(ByteStreamWriterEx& out, const image::RgbaImage& image, bool keepBlack,
                                      ColorEncoding encoding, std::int32_t alphaCutoff) {
    const auto frameStart = static_cast<std::int64_t>(out.position());
    const auto width = static_cast<std::uint32_t>(image.width);
    std::vector<std::int64_t> lineOffsets;
    std::vector<std::uint16_t> colours;
    colours.reserve(std::min(width, MAX_RUN));
    for (std::int32_t y = 0; y < image.height; ++y) {
        if (y > 0) lineOffsets.push_back(static_cast<std::int64_t>(out.position()) - frameStart);
        const image::Rgba* line = image.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint32_t x = 0;
        // Two clear pixels and three coloured ones give the words 4 (2 << 1) and 7 (3 << 1 | 1),
        // the three colours and the closing 0. A line of width 0 gives the 0 alone.
        while (x < width) {
            const bool clear = isClear(line[x], keepBlack, alphaCutoff);
            std::uint32_t end = x + 1;
            while (end < width && end - x < MAX_RUN && isClear(line[end], keepBlack, alphaCutoff) == clear) ++end;
            const std::int64_t length = end - x;
            if (clear) {
                out.writeUInt16(length << 1);
            } else {
                out.writeUInt16((length << 1) | 1);
                colours.resize(static_cast<std::size_t>(length));
                for (std::uint32_t k = 0; k < length; ++k) {
                    const auto& p = line[x + k];
                    colours[k] = encodeColor(encoding, p.r, p.g, p.b);
                }
                out.writeUInt16s(colours);
            }
            x = end;
        }
        out.writeUInt16(0);
    }
    // A further 0 closes the frame. The sprite reader ends the last frame one byte before the file
    // does, so that cut falls in this word and not in the last line's end word.
    out.writeUInt16(0);
    return lineOffsets;
}

void checkFits(const image::RgbaImage& image, std::size_t index) {
    if (image.width > MAX_FIELD || image.height > MAX_FIELD) {
        throw SpriteCompileException("Frame " + std::to_string(index) + " of " + std::to_string(image.width) + "x" +
                                     std::to_string(image.height) + " is larger than a C16 frame can be");
    }
}

}  // namespace

bytes::Bytes C16Compiler::compileSpriteFromLoadedImages(std::span<const image::RgbaImage> images, SpriteBlack black,
                                                        ColorEncoding colorEncoding,
                                                        const SpriteCompileProgress& progress) const {
    const auto count = static_cast<std::int64_t>(images.size());
    if (count > MAX_FIELD) {
        throw SpriteCompileException("Too many frames for a C16 file: " + std::to_string(count));
    }
    const auto total = static_cast<std::int32_t>(count);
    const auto stopIfAsked = [&](std::int32_t done) {
        if (progress && !progress(done, total)) {
            throw SpriteCompilerCancelledException("C16 compilation cancelled during compiler phase");
        }
    };
    stopIfAsked(0);

    std::int64_t pixels = 0;
    // Two frames of heights 3 and 2 take 6 + 16 bytes here and 8 + 4 for the line offsets added
    // below, so the first frame's data starts at byte 34.
    std::int64_t dataOffset = 6 + 8 * count;
    for (std::size_t i = 0; i < images.size(); ++i) {
        checkFits(images[i], i);
        pixels += std::int64_t{images[i].width} * images[i].height;
        dataOffset += 4 * (std::int64_t{images[i].height} - 1);
    }
    // Read once, so that every frame of a file is cut at the same value even if the setting
    // changes meanwhile.
    const auto cutoff = programAlphaCutoff.load();
    const bool keepBlack = black == SpriteBlack::Opaque;
    ByteStreamWriterEx header(static_cast<std::size_t>(6 + 8 * count + 3 * pixels));
    ByteStreamWriterEx data(static_cast<std::size_t>(3 * pixels + 4 * count) + 16);
    header.writeUInt32(colorEncoding == ColorEncoding::X_565 ? 3 : 2);
    header.writeUInt16(count);

    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& image = images[i];
        const auto frameStart = static_cast<std::int64_t>(data.position());
        const auto lineOffsets = encodeFrame(data, image, keepBlack, colorEncoding, cutoff);
        // An image of height 0 is refused here: it has 0 line offsets where -1 is expected.
        if (static_cast<std::int64_t>(lineOffsets.size()) != std::int64_t{image.height} - 1) {
            throw SpriteCompileException(
                "Compiler returned invalid line offset information. Expected: " + std::to_string(image.height - 1) +
                "; Found: " + std::to_string(lineOffsets.size()));
        }
        header.writeUInt32(dataOffset);
        header.writeUInt16(image.width);
        header.writeUInt16(image.height);
        for (const auto offset : lineOffsets) header.writeUInt32(dataOffset + offset);
        dataOffset += static_cast<std::int64_t>(data.position()) - frameStart;
        // Asked after the last frame too, so a false answer there still discards the finished
        // file.
        stopIfAsked(static_cast<std::int32_t>(i + 1));
    }
    header.write(data.view());
    return header.bytes();
}

}  // namespace ovicraft::sprites
