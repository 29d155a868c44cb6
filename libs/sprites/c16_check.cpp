#include "sprites/c16_check.hpp"

#include <vector>

#include "bytes/byte_stream_reader_ex.hpp"
#include "sprites/frame_size_limit.hpp"

namespace ovicraft::sprites {

namespace {

constexpr std::size_t HEADER_BYTES = 6;       // flags and frame count
constexpr std::size_t FRAME_ENTRY_BYTES = 8;  // data offset, width, height
constexpr std::uint32_t FLAG_C16 = 2;         // set in every C16; bit 0 tells 565 from 555
constexpr std::uint32_t HIGHEST_FLAGS = 3;

std::string frameText(std::size_t index) { return "frame " + std::to_string(index); }

}  // namespace

std::optional<std::string> c16Problem(bytes::ByteSpan file) {
    if (file.empty()) return "empty";
    if (file.size() < HEADER_BYTES) {
        return "cut short: " + std::to_string(file.size()) + " bytes, less than a C16 header";
    }
    auto reader = bytes::ByteStreamReaderEx::view(file);
    const auto left = [&] { return file.size() - static_cast<std::size_t>(reader.position()); };
    const auto flags = reader.uInt32();
    if ((flags & FLAG_C16) == 0 || flags > HIGHEST_FLAGS) {
        return "its header does not mark a 565 or 555 C16 (flags " + std::to_string(flags) + ")";
    }
    const auto count = reader.uInt16();
    if (count == 0) return "holds no frames";

    std::vector<std::uint32_t> dataOffsets;
    std::optional<std::string> lineProblem;
    for (std::size_t i = 0; i < count; ++i) {
        if (left() < FRAME_ENTRY_BYTES) {
            return "cut short: the frame table of " + std::to_string(count) + " frames runs past the end of the file";
        }
        dataOffsets.push_back(reader.uInt32());
        const auto width = reader.uInt16();
        const auto height = reader.uInt16();
        if (width == 0 || height == 0) {
            return frameText(i) + " is " + std::to_string(width) + " by " + std::to_string(height) + " pixels";
        }
        if (std::int64_t{width} * height > MAX_FRAME_PIXELS) {
            return frameText(i) + " of " + std::to_string(width) + " by " + std::to_string(height) +
                   " pixels is too large to load";
        }
        // The first line starts at the data offset; each further line has its own offset.
        const std::size_t lineOffsets = height - 1U;
        if (left() / 4 < lineOffsets) {
            return "cut short: the line table of " + frameText(i) + " runs past the end of the file";
        }
        for (std::size_t line = 0; line < lineOffsets; ++line) {
            if (reader.uInt32() >= file.size() && !lineProblem) {
                lineProblem =
                    "line " + std::to_string(line + 1) + " of " + frameText(i) + " starts past the end of the file";
            }
        }
    }
    // Told once the table is known to be whole: a file cut short is told as such.
    if (lineProblem) return lineProblem;
    // Pixels come after the whole table and within the file.
    const auto tableEnd = static_cast<std::uint64_t>(reader.position());
    for (std::size_t i = 0; i < dataOffsets.size(); ++i) {
        if (dataOffsets[i] >= file.size()) return "the pixels of " + frameText(i) + " start past the end of the file";
        if (dataOffsets[i] < tableEnd) return "the pixels of " + frameText(i) + " start inside the frame table";
    }
    return std::nullopt;
}

}  // namespace ovicraft::sprites
