/*
 * Walks a C16's header and frame table to collect the frame sizes, giving no answer at all once a
 * table runs past the span. Each entry's height tells how many line offsets to step over to reach
 * the next entry.
 */
#include "sprites/c16_frame_sizes.hpp"

namespace ovicraft::sprites {

namespace {

constexpr std::size_t HEADER_BYTES = 6;
constexpr std::size_t FRAME_ENTRY_BYTES = 8;
constexpr std::uint32_t FLAG_C16 = 2;
constexpr std::uint32_t HIGHEST_FLAGS = 3;

// Low byte first: 0x34, 0x12 gives 0x1234. The caller must have checked that both bytes are there.
std::uint16_t uInt16At(bytes::ByteSpan bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

std::optional<std::vector<FrameSize>> c16FrameSizes(bytes::ByteSpan head) {
    if (head.size() < HEADER_BYTES) return std::nullopt;
    const std::uint32_t flags = uInt16At(head, 0) | (std::uint32_t{uInt16At(head, 2)} << 16);
    if ((flags & FLAG_C16) == 0 || flags > HIGHEST_FLAGS) return std::nullopt;
    const auto count = uInt16At(head, 4);
    std::vector<FrameSize> sizes;
    sizes.reserve(count);
    std::size_t at = HEADER_BYTES;
    for (std::size_t i = 0; i < count; ++i) {
        // Each step is checked before `at` moves, so it never passes head.size() and this
        // subtraction cannot wrap.
        if (head.size() - at < FRAME_ENTRY_BYTES) return std::nullopt;
        const FrameSize size{uInt16At(head, at + 4), uInt16At(head, at + 6)};
        at += FRAME_ENTRY_BYTES;
        // Each line after the first has its offset in the table.
        const std::size_t lineTable = size.height > 0 ? (static_cast<std::size_t>(size.height) - 1) * 4 : 0;
        if (head.size() - at < lineTable) return std::nullopt;
        at += lineTable;
        sizes.push_back(size);
    }
    return sizes;
}

}  // namespace ovicraft::sprites
