#include "image/declared_size.hpp"

#include <algorithm>
#include <array>

namespace ovicraft::image {

namespace {

std::int64_t uInt32BigEndianAt(bytes::ByteSpan bytes, std::size_t at) {
    return (std::int64_t{bytes[at]} << 24) | (std::int64_t{bytes[at + 1]} << 16) | (std::int64_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

// The PNG decoder goes on inflating every row of a picture whose size it has refused, for
// as long as the file lasts; the first chunk, IHDR, tells the size before any of that.
std::optional<PictureSize> pngSize(bytes::ByteSpan bytes) {
    constexpr std::size_t IHDR_TYPE = 12;
    constexpr std::size_t IHDR_SIZE_END = 24;
    constexpr std::array<std::uint8_t, 4> IHDR{'I', 'H', 'D', 'R'};
    if (bytes.size() < IHDR_SIZE_END) return std::nullopt;
    if (!std::equal(IHDR.begin(), IHDR.end(), bytes.begin() + IHDR_TYPE)) return std::nullopt;
    return PictureSize{uInt32BigEndianAt(bytes, 16), uInt32BigEndianAt(bytes, 20)};
}

}  // namespace

std::optional<PictureSize> declaredSize(ImageFormat format, bytes::ByteSpan bytes) {
    if (format == ImageFormat::PNG) return pngSize(bytes);
    return std::nullopt;
}

}  // namespace ovicraft::image
