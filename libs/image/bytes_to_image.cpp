/*
 * Recognises a picture by its leading bytes, refuses one whose declared size is over the limit,
 * and only then hands the whole file to the decoder. Both decoding entry points pass through
 * checkedFormat, so they fail alike on the same header; they differ in whether the caller gets an
 * image or a callback on the decoder's pixels.
 */
#include "image/bytes_to_image.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "image/declared_size.hpp"
#include "image/image_codec.hpp"
#include "text/hex_text.hpp"

namespace ovicraft::image {

namespace {

// The length of the longest signature below, PNG's.
constexpr std::size_t HEADER_SIZE = 8;

struct Signature {
    std::initializer_list<std::uint8_t> lead;
    ImageFormat format;
};

std::optional<ImageFormat> formatOf(bytes::ByteSpan header) {
    static const std::array<Signature, 4> signatures{{
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, ImageFormat::PNG},
        {{0x42, 0x4D}, ImageFormat::BMP},
        // Any first segment: JFIF (E0), Exif from cameras (E1), Adobe (EE) and the rest.
        {{0xFF, 0xD8, 0xFF}, ImageFormat::JPEG},
        {{0x47, 0x49, 0x46}, ImageFormat::GIF},
    }};
    for (const auto& signature : signatures) {
        // Bounded by the signature's length alone, so the header must hold at least HEADER_SIZE
        // bytes; both callers see to that.
        if (std::equal(signature.lead.begin(), signature.lead.end(), header.begin())) return signature.format;
    }
    return std::nullopt;
}

std::string formatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::PNG: return "PNG";
        case ImageFormat::BMP: return "BMP";
        case ImageFormat::JPEG: return "JPEG";
        case ImageFormat::GIF: return "GIF";
    }
    return "";
}

// Refused before a decoder sees the file: it could spend seconds on rows it will not keep.
void checkDeclaredSize(ImageFormat format, bytes::ByteSpan bytes, std::int64_t maxPixels) {
    // With a limit of 100 and a width of 30 the quotient is 3, so a height of 3 passes and 4 is
    // refused. An undeclared size or a zero width passes on to the decoder, which gets the limit
    // too.
    const auto size = declaredSize(format, bytes);
    // Divided rather than multiplied: two 32-bit sizes may overflow the product.
    if (!size || size->width == 0 || size->height <= maxPixels / size->width) return;
    throw ImageException(formatName(format) + " image of " + std::to_string(size->width) + " by " +
                         std::to_string(size->height) + " pixels is too large to load");
}

ImageFormat checkedFormat(bytes::ByteSpan bytes, std::int64_t maxPixels) {
    // Clipped to the file's length, so a short file is reported with the bytes it has. It is
    // refused even if those bytes match, as a three-byte FF D8 FF would.
    const auto header = bytes.first(std::min(bytes.size(), HEADER_SIZE));
    const auto format = header.size() == HEADER_SIZE ? formatOf(header) : std::nullopt;
    if (!format) throw ImageException("Unexpected header bytes: " + text::hexOf(header, text::HexCase::Upper));
    checkDeclaredSize(*format, bytes, maxPixels);
    return *format;
}

}  // namespace

// Looks at the signature only, so a file accepted here may still fail to decode.
bool hasPictureHeader(bytes::ByteSpan bytes) {
    return bytes.size() >= HEADER_SIZE && formatOf(bytes.first(HEADER_SIZE)).has_value();
}

RgbaImage bytesToImage(bytes::ByteSpan bytes, std::int64_t maxPixels) {
    const auto format = checkedFormat(bytes, maxPixels);
    return decodeImage(format, bytes, maxPixels);
}

void bytesToImageWith(bytes::ByteSpan bytes, std::int64_t maxPixels,
                      const std::function<void(const DecodedPixels&)>& use) {
    const auto format = checkedFormat(bytes, maxPixels);
    decodeImageWith(format, bytes, maxPixels, use);
}

}  // namespace ovicraft::image
