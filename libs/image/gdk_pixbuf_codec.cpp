// The picture decoders on gdk-pixbuf. This is the only file that uses the library (through
// pixbuf_library.hpp, which loads it), so it can be replaced without touching the callers of
// image_codec.hpp. PNG encoding is png_encoder.cpp's.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/image_codec.hpp"
#include "image/pixbuf_library.hpp"

namespace ovicraft::image {

namespace {

using detail::pixbufLibrary;

const char* loaderName(ImageFormat format) {
    switch (format) {
        case ImageFormat::PNG:
            return "png";
        case ImageFormat::BMP:
            return "bmp";
        case ImageFormat::JPEG:
            return "jpeg";
        case ImageFormat::GIF:
            return "gif";
    }
    return "";
}

std::string formatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::PNG:
            return "PNG";
        case ImageFormat::BMP:
            return "BMP";
        case ImageFormat::JPEG:
            return "JPEG";
        case ImageFormat::GIF:
            return "GIF";
    }
    return "";
}

// Owns a GError and answers its text.
struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() {
        if (error != nullptr) pixbufLibrary().errorFree(error);
    }
    std::string text() const {
        return error != nullptr && error->message != nullptr ? error->message : "unknown error";
    }
};

// A loader must be closed before it goes, even after a failed write, or gdk-pixbuf warns.
struct LoaderHolder {
    GdkPixbufLoader* loader = nullptr;
    bool closed = false;
    ~LoaderHolder() {
        if (loader == nullptr) return;
        if (!closed) pixbufLibrary().loaderClose(loader, nullptr);
        pixbufLibrary().objectUnref(loader);
    }
};

struct SizeCheck {
    std::int64_t maxPixels = 0;
    bool tooLarge = false;
    gint width = 0;
    gint height = 0;
};

// Runs before the loader allocates its pixels. Asking for a size of 0 by 0 makes every
// loader stop without allocating.
void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    check->width = width;
    check->height = height;
    if (static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height) > check->maxPixels) {
        check->tooLarge = true;
        pixbufLibrary().loaderSetSize(loader, 0, 0);
    }
}

// The rows the loader filled in. The PNG and BMP loaders close without an error on a file
// that ends early and leave the rows they never saw blank, so the rows tell a cut file.
struct RowsDecoded {
    std::vector<bool> seen;
    std::size_t count = 0;
    bool outOfMemory = false;  // no exception may cross the loader's C frames
};

void onAreaPrepared(GdkPixbufLoader* loader, gpointer data) {
    auto* rows = static_cast<RowsDecoded*>(data);
    GdkPixbuf* pixbuf = pixbufLibrary().loaderGetPixbuf(loader);
    try {
        rows->seen.assign(pixbuf != nullptr ? static_cast<std::size_t>(pixbufLibrary().getHeight(pixbuf)) : 0, false);
    } catch (const std::bad_alloc&) {
        rows->outOfMemory = true;
    }
    rows->count = 0;
}

void onAreaUpdated(GdkPixbufLoader*, gint, gint y, gint, gint height, gpointer data) {
    auto* rows = static_cast<RowsDecoded*>(data);
    const auto first = static_cast<std::size_t>(std::max(y, 0));
    const auto end = std::min(rows->seen.size(), static_cast<std::size_t>(std::max(y + height, 0)));
    for (auto row = first; row < end; ++row) {
        if (!rows->seen[row]) {
            rows->seen[row] = true;
            ++rows->count;
        }
    }
}

// A GIF's first frame may cover only part of the picture, and its loader tells a cut file
// itself; the other loaders fill in every row of a whole file.
bool fillsEveryRow(ImageFormat format) { return format != ImageFormat::GIF; }

std::uint32_t uInt32At(bytes::ByteSpan bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The BMP loader sets aside as many bytes as the headers say the headers, the palette and
// the gap before the pixels take, before it has seen them, so a few bytes could make it
// reserve gigabytes. In a sound file all of these lie within the file.
void checkBmpHeaderSizes(bytes::ByteSpan bytes) {
    constexpr std::size_t FILE_HEADER = 14;
    if (bytes.size() < FILE_HEADER + 4) return;  // too short to decode; the loader says so
    const auto pixelOffset = std::uint64_t{uInt32At(bytes, 10)};
    const auto infoSize = std::uint64_t{uInt32At(bytes, FILE_HEADER)};
    std::uint64_t palette = 0;
    constexpr std::size_t COLOURS_USED = FILE_HEADER + 32;
    if (infoSize >= 36 && bytes.size() >= COLOURS_USED + 4) palette = 4 * std::uint64_t{uInt32At(bytes, COLOURS_USED)};
    if (pixelOffset > bytes.size() || FILE_HEADER + infoSize + palette > bytes.size()) {
        throw ImageException("Failed to decode BMP image: its headers claim more bytes than the file holds");
    }
}

// The JPEG loader drops libjpeg's warning that the data ended early and fills the rows it
// never saw with grey, so a cut file is told by its missing end-of-image marker. The segments
// are walked by their lengths to the first scan; in scan data every FF byte is stuffed or
// starts a marker, so FF D9 there can only be the end. A file whose segments make no sense
// is left to the decoder to judge.
bool jpegIsCut(bytes::ByteSpan bytes) {
    constexpr std::uint8_t END_OF_IMAGE = 0xD9;
    constexpr std::uint8_t START_OF_SCAN = 0xDA;
    std::size_t at = 2;  // after the start-of-image marker
    for (;;) {
        if (at + 4 > bytes.size()) return true;
        if (bytes[at] != 0xFF) return false;
        const auto marker = bytes[at + 1];
        if (marker == 0xFF) {  // a fill byte before the marker
            ++at;
            continue;
        }
        if (marker == END_OF_IMAGE) return false;
        at += 2 + ((std::size_t{bytes[at + 2]} << 8) | bytes[at + 3]);
        if (marker == START_OF_SCAN) break;
    }
    for (auto k = at; k + 1 < bytes.size(); ++k) {
        if (bytes[k] == 0xFF && bytes[k + 1] == END_OF_IMAGE) return false;
    }
    return true;
}

// An interlaced PNG fills rows in passes over the whole picture, so its rows cannot tell a
// cut file; the chunks can: they are walked by their lengths, and a whole file reaches IEND.
bool pngIsCut(bytes::ByteSpan bytes) {
    constexpr std::array<std::uint8_t, 4> END_CHUNK{'I', 'E', 'N', 'D'};
    std::uint64_t at = 8;  // after the signature
    while (at + 8 <= bytes.size()) {
        const auto length = (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
                            (std::uint64_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (std::equal(END_CHUNK.begin(), END_CHUNK.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4))) {
            return false;
        }
        at += 12 + length;  // length, type, data and CRC
    }
    return true;
}

// The pixbuf's rows as straight RGBA, read in place.
class PixbufPixels final : public DecodedPixels {
public:
    explicit PixbufPixels(GdkPixbuf* pixbuf) {
        const auto& gdk = pixbufLibrary();
        width_ = gdk.getWidth(pixbuf);
        height_ = gdk.getHeight(pixbuf);
        channels_ = static_cast<std::size_t>(gdk.getNChannels(pixbuf));
        alpha_ = gdk.getHasAlpha(pixbuf) != 0;
        rowstride_ = static_cast<std::size_t>(gdk.getRowstride(pixbuf));
        if (gdk.getBitsPerSample(pixbuf) != 8 || gdk.getColorspace(pixbuf) != GDK_COLORSPACE_RGB ||
            channels_ != (alpha_ ? 4u : 3u)) {
            throw ImageException("Unsupported decoded pixel layout");
        }
        data_ = gdk.readPixels(pixbuf);
    }

    std::int32_t width() const override { return width_; }
    std::int32_t height() const override { return height_; }
    void read(std::int32_t x, std::int32_t y, std::span<Rgba> into) const override {
        // The last row may end right after its pixels, without the rowstride's padding.
        const guint8* p = data_ + static_cast<std::size_t>(y) * rowstride_ + static_cast<std::size_t>(x) * channels_;
        for (auto& pixel : into) {
            pixel = Rgba{p[0], p[1], p[2], alpha_ ? p[3] : std::uint8_t{255}};
            p += channels_;
        }
    }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::size_t channels_ = 0;
    bool alpha_ = false;
    std::size_t rowstride_ = 0;
    const guint8* data_ = nullptr;
};

RgbaImage toRgbaImage(const DecodedPixels& pixels) {
    RgbaImage image(pixels.width(), pixels.height());
    for (std::int32_t y = 0; y < image.height; ++y) {
        pixels.read(0, y, std::span(&image.at(0, y), static_cast<std::size_t>(image.width)));
    }
    return image;
}

// The decoded picture, owned by the loader in `holder`.
GdkPixbuf* decodeWithLoader(ImageFormat format, bytes::ByteSpan bytes, std::int64_t maxPixels, LoaderHolder& holder) {
    const auto& gdk = pixbufLibrary();
    const auto name = formatName(format);
    if (format == ImageFormat::BMP) checkBmpHeaderSizes(bytes);
    ErrorHolder error;
    holder.loader = gdk.loaderNewWithType(loaderName(format), &error.error);
    if (holder.loader == nullptr) throw ImageException("No " + name + " decoder available: " + error.text());

    SizeCheck check{.maxPixels = maxPixels};
    gdk.signalConnectData(holder.loader, "size-prepared", G_CALLBACK(onSizePrepared), &check, nullptr, GConnectFlags{});
    RowsDecoded rows;
    gdk.signalConnectData(holder.loader, "area-prepared", G_CALLBACK(onAreaPrepared), &rows, nullptr, GConnectFlags{});
    gdk.signalConnectData(holder.loader, "area-updated", G_CALLBACK(onAreaUpdated), &rows, nullptr, GConnectFlags{});
    const bool written = bytes.empty() || gdk.loaderWrite(holder.loader, bytes.data(), bytes.size(), &error.error);
    if (!written && !check.tooLarge) throw ImageException("Failed to decode " + name + " image: " + error.text());
    holder.closed = true;
    const bool closed = gdk.loaderClose(holder.loader, written ? &error.error : nullptr);
    if (check.tooLarge) {
        throw ImageException(name + " image of " + std::to_string(check.width) + " by " + std::to_string(check.height) +
                             " pixels is too large to load");
    }
    if (!closed) throw ImageException("Failed to decode " + name + " image: " + error.text());
    GdkPixbuf* pixbuf = gdk.loaderGetPixbuf(holder.loader);
    if (pixbuf == nullptr) throw ImageException("Failed to decode " + name + " image: no picture in the file");
    if (rows.outOfMemory) throw std::bad_alloc();
    if (fillsEveryRow(format) && rows.count < rows.seen.size()) {
        throw ImageException("Failed to decode " + name + " image: the file ends after " + std::to_string(rows.count) +
                             " of its " + std::to_string(rows.seen.size()) + " rows");
    }
    if (format == ImageFormat::PNG && pngIsCut(bytes)) {
        throw ImageException("Failed to decode PNG image: the file ends before its IEND chunk");
    }
    if (format == ImageFormat::JPEG && jpegIsCut(bytes)) {
        throw ImageException("Failed to decode JPEG image: the file ends before its end-of-image marker");
    }
    return pixbuf;
}

}  // namespace

void decodeImageWith(ImageFormat format, bytes::ByteSpan bytes, std::int64_t maxPixels,
                     const std::function<void(const DecodedPixels&)>& use) {
    // The size is capped, yet memory may still run out: that is told in the library's own
    // words, never as the standard library's.
    LoaderHolder holder;
    GdkPixbuf* pixbuf = nullptr;
    try {
        pixbuf = decodeWithLoader(format, bytes, maxPixels, holder);
    } catch (const std::bad_alloc&) {
        throw ImageException("Not enough memory to decode " + formatName(format) + " image");
    } catch (const std::length_error&) {
        throw ImageException("Not enough memory to decode " + formatName(format) + " image");
    }
    use(PixbufPixels(pixbuf));
}

RgbaImage decodeImage(ImageFormat format, bytes::ByteSpan bytes, std::int64_t maxPixels) {
    RgbaImage image;
    decodeImageWith(format, bytes, maxPixels, [&](const DecodedPixels& pixels) {
        try {
            image = toRgbaImage(pixels);
        } catch (const std::bad_alloc&) {
            throw ImageException("Not enough memory to decode " + formatName(format) + " image");
        } catch (const std::length_error&) {
            throw ImageException("Not enough memory to decode " + formatName(format) + " image");
        }
    });
    return image;
}

}  // namespace ovicraft::image
