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

std::string sizeText(std::uint16_t width, std::uint16_t height) {
    return std::to_string(width) + " by " + std::to_string(height) + " pixels";
}

struct FrameEntry {
    std::uint32_t offset;
    std::uint16_t width;
    std::uint16_t height;
};

C16HeadVerdict refused(std::string problem) { return C16HeadVerdict{std::move(problem)}; }

// The pixels of each frame lie after the table, within the file, and span no more bytes than
// the frame's lines could take (a frame ends where the next begins, the last one just before
// the file's last byte, as the sprite reader takes them).
std::optional<std::string> pixelsProblem(const std::vector<FrameEntry>& frames, std::uint64_t tableEnd,
                                         std::uint64_t fileSize) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& frame = frames[i];
        if (frame.offset >= fileSize) return "the pixels of " + frameText(i) + " start past the end of the file";
        if (frame.offset < tableEnd) return "the pixels of " + frameText(i) + " start inside the frame table";
    }
    // Spans once every start is known to be sound: a start past the end is told as such.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& frame = frames[i];
        const auto end = i + 1 < frames.size() ? std::int64_t{frames[i + 1].offset}
                                                : static_cast<std::int64_t>(fileSize) - 1;
        const auto span = end - std::int64_t{frame.offset};
        const auto most = mostC16FrameBytes(frame.width, frame.height);
        if (span > most) {
            return frameText(i) + " of " + sizeText(frame.width, frame.height) + " spans " + std::to_string(span) +
                   " bytes of the file; such a frame takes at most " + std::to_string(most);
        }
    }
    return std::nullopt;
}

}  // namespace

C16HeadVerdict c16HeadProblem(bytes::ByteSpan head, std::uint64_t fileSize) {
    if (fileSize == 0) return refused("empty");
    if (fileSize < HEADER_BYTES) {
        return refused("cut short: " + std::to_string(fileSize) + " bytes, less than a C16 header");
    }
    auto reader = bytes::ByteStreamReaderEx::view(head);
    const auto at = [&] { return static_cast<std::uint64_t>(reader.position()); };
    // Whether the next `count` bytes of the tables lie in the head; past the end of the file
    // they are the file's fault, past the head only the head's.
    enum class Room { Enough, PastHead, PastFile };
    const auto room = [&](std::uint64_t count) {
        if (at() + count <= head.size()) return Room::Enough;
        return at() + count > fileSize ? Room::PastFile : Room::PastHead;
    };
    if (room(HEADER_BYTES) != Room::Enough) return C16HeadVerdict{std::nullopt, true};
    const auto flags = reader.uInt32();
    if ((flags & FLAG_C16) == 0 || flags > HIGHEST_FLAGS) {
        return refused("its header does not mark a 565 or 555 C16 (flags " + std::to_string(flags) + ")");
    }
    const auto count = reader.uInt16();
    if (count == 0) return refused("holds no frames");

    std::vector<FrameEntry> frames;
    std::optional<std::string> lineProblem;
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto fits = room(FRAME_ENTRY_BYTES); fits != Room::Enough) {
            if (fits == Room::PastHead) return C16HeadVerdict{std::nullopt, true};
            return refused("cut short: the frame table of " + std::to_string(count) +
                           " frames runs past the end of the file");
        }
        const FrameEntry frame{reader.uInt32(), reader.uInt16(), reader.uInt16()};
        if (frame.width == 0 || frame.height == 0) return refused(frameText(i) + " is " + sizeText(frame.width, frame.height));
        if (std::int64_t{frame.width} * frame.height > MAX_FRAME_PIXELS) {
            return refused(frameText(i) + " of " + sizeText(frame.width, frame.height) + " is too large to load");
        }
        frames.push_back(frame);
        // The first line starts at the data offset; each further line has its own offset.
        const std::size_t lineOffsets = frame.height - 1U;
        if (const auto fits = room(std::uint64_t{lineOffsets} * 4); fits != Room::Enough) {
            if (fits == Room::PastHead) return C16HeadVerdict{std::nullopt, true};
            return refused("cut short: the line table of " + frameText(i) + " runs past the end of the file");
        }
        for (std::size_t line = 0; line < lineOffsets; ++line) {
            if (reader.uInt32() >= fileSize && !lineProblem) {
                lineProblem =
                    "line " + std::to_string(line + 1) + " of " + frameText(i) + " starts past the end of the file";
            }
        }
    }
    // Told once the table is known to be whole: a file cut short is told as such.
    if (lineProblem) return refused(std::move(*lineProblem));
    if (auto problem = pixelsProblem(frames, at(), fileSize)) return refused(std::move(*problem));
    C16HeadVerdict sound;
    for (const auto& frame : frames) sound.frames.push_back({frame.width, frame.height});
    return sound;
}

std::optional<std::string> c16Problem(bytes::ByteSpan file) { return c16HeadProblem(file, file.size()).problem; }

}  // namespace ovicraft::sprites
