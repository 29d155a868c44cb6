// PNG encoding on libpng directly, rather than through gdk-pixbuf: its save call lets neither
// the row filter nor the deflate strategy be chosen, and for the large pictures the preview
// writes those decide the cost (adaptive filtering alone took a third of a contact sheet's time).

#include <png.h>
#include <zlib.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "image/image_codec.hpp"

namespace ovicraft::image {

namespace {

// libpng hands its output over in pieces of a few bytes (a chunk's length, type, data and
// check apart): they are gathered into pieces of this size for the sink.
constexpr std::size_t PIECE_SIZE = 64 * 1024;

// What the write callbacks share with the encoding call. libpng reports errors by jumping
// back to the setjmp in writeRows, so nothing may throw through libpng's frames: a callback
// keeps the fault and jumps once its own handler is left.
struct PngWrite {
    const bytes::ByteSink* sink = nullptr;
    bytes::Bytes piece;
    std::exception_ptr failure;
    char message[200] = {};
};

PngWrite& writeOf(png_structp png) { return *static_cast<PngWrite*>(png_get_error_ptr(png)); }

void passOn(PngWrite& write) {
    if (write.piece.empty()) return;
    (*write.sink)(write.piece);
    write.piece.clear();
}

void gather(png_structp png, png_bytep data, png_size_t length) {
    auto& write = writeOf(png);
    try {
        if (write.piece.size() + length > PIECE_SIZE) passOn(write);
        write.piece.insert(write.piece.end(), data, data + length);
        return;
    } catch (...) {
        write.failure = std::current_exception();
    }
    png_error(png, "the output failed");
}

void flushNothing(png_structp) {}

[[noreturn]] void keepErrorAndJump(png_structp png, png_const_charp message) {
    auto& write = writeOf(png);
    std::strncpy(write.message, message != nullptr ? message : "unknown error", sizeof write.message - 1);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Holds only trivially destructible locals, so that libpng's longjmp skips no destructor.
bool writeRows(png_structp png, png_infop info, const RgbaImage& image, PngCompression compression) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, nullptr, gather, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (compression == PngCompression::Fast) {
        // One fixed filter and run-length deflate: several times faster than the adaptive
        // default, and for pictures of flat parts over an empty background no larger.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_strategy(png, Z_RLE);
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    const auto* rows = reinterpret_cast<const png_byte*>(image.pixels.data());
    const auto stride = static_cast<std::size_t>(image.width) * 4;
    for (std::int32_t y = 0; y < image.height; ++y) {
        png_write_row(png, rows + stride * static_cast<std::size_t>(y));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

void encodePngTo(const RgbaImage& image, const bytes::ByteSink& sink, PngCompression compression) {
    if (image.empty()) throw ImageException("Cannot encode an empty image as PNG");
    if (image.width > INT_MAX / 4) throw ImageException("Image is too wide to encode as PNG");
    PngWrite write{&sink};
    write.piece.reserve(PIECE_SIZE);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, keepErrorAndJump, ignoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw ImageException("Not enough memory to encode a PNG image");
    }
    const bool written = writeRows(png, info, image, compression);
    png_destroy_write_struct(&png, &info);
    if (write.failure) std::rethrow_exception(write.failure);
    if (!written) throw ImageException(std::string("Failed to encode PNG image: ") + write.message);
    passOn(write);
}

bytes::Bytes encodePng(const RgbaImage& image, PngCompression compression) {
    bytes::Bytes out;
    try {
        encodePngTo(
            image, [&](bytes::ByteSpan piece) { out.insert(out.end(), piece.begin(), piece.end()); }, compression);
    } catch (const std::bad_alloc&) {
        throw ImageException("Not enough memory to encode a PNG image");
    } catch (const std::length_error&) {
        throw ImageException("Not enough memory to encode a PNG image");
    }
    return out;
}

}  // namespace ovicraft::image
