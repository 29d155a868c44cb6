#include "image/image_codec.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "bytes/byte_stream_writer_ex.hpp"
#include "image/bytes_to_image.hpp"
#include "image/tests/picture_files.hpp"
#include "support/failure_of.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::image {
namespace {

using bytes::Bytes;
using testing::makeBmp24;
using testing::makeBmp32WithAlpha;
using testing::makeGif;
using testing::makeInterlacedPng;
using testing::makePng;
using testing::Rgb;

RgbaImage sample() {
    RgbaImage image(3, 2);
    image.at(0, 0) = {255, 0, 0, 255};
    image.at(1, 0) = {0, 255, 0, 128};
    image.at(2, 0) = {0, 0, 255, 0};
    image.at(0, 1) = {10, 20, 30, 255};
    image.at(1, 1) = {200, 100, 50, 1};
    image.at(2, 1) = {255, 255, 255, 255};
    return image;
}

RgbaImage opaque(RgbaImage image) {
    for (auto& p : image.pixels) p.a = 255;
    return image;
}

std::string decodeFailure(const Bytes& bytes) {
    return ovicraft::testing::failureOf([&] { bytesToImage(bytes); });
}

Bytes jpegOf(const RgbaImage& image) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, image.width, image.height);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto& p = image.at(x, y);
            guchar* q = data + y * stride + x * 3;
            q[0] = p.r;
            q[1] = p.g;
            q[2] = p.b;
        }
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "100", nullptr));
    Bytes out(buffer, buffer + size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return out;
}

// Straight colours must survive: a premultiplying path would darken the half-transparent green.
TEST(ImageCodec, PngRoundTripKeepsStraightColoursAndAlpha) {
    const auto png = encodePng(sample());
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_EQ(bytesToImage(png), sample());
    ovicraft::testing::writeFuzzSeed("fuzz_image", "rgba.png", png);
    // The fastest compression loses nothing either.
    EXPECT_EQ(bytesToImage(encodePng(sample(), PngCompression::Fast)), sample());
}

// The streamed PNG is the same file, handed over in pieces; a sink that fails stops the
// encoder with its own failure.
TEST(ImageCodec, PngStreamedToASinkIsTheSameFile) {
    // Noise that no compression squeezes below a piece.
    RgbaImage noise(256, 256);
    std::uint32_t state = 1;
    for (auto& pixel : noise.pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = {static_cast<std::uint8_t>(state >> 24), static_cast<std::uint8_t>(state >> 16),
                 static_cast<std::uint8_t>(state >> 8), 255};
    }
    for (const auto compression : {PngCompression::Default, PngCompression::Fast}) {
        std::size_t pieces = 0;
        Bytes streamed;
        encodePngTo(
            noise,
            [&](bytes::ByteSpan piece) {
                ++pieces;
                streamed.insert(streamed.end(), piece.begin(), piece.end());
            },
            compression);
        EXPECT_GE(pieces, 2u);
        EXPECT_EQ(streamed, encodePng(noise, compression));
        EXPECT_EQ(bytesToImage(streamed), noise);
    }
    struct DiskFull {};
    EXPECT_THROW(encodePngTo(sample(), [](bytes::ByteSpan) { throw DiskFull{}; }), DiskFull);
    EXPECT_THROW(encodePngTo(RgbaImage(0, 5), [](bytes::ByteSpan) {}), ImageException);
}

// Read in place, runs of a row give the pixels decodeImage copies out, with and without an
// alpha channel; the view is handed over only for a picture that decoded whole.
TEST(ImageCodec, DecodedPixelsAreReadInPlaceAsDecodeImageGivesThem) {
    const struct {
        const char* name;
        ImageFormat format;
        Bytes file;
    } cases[] = {{"rgba png", ImageFormat::PNG, encodePng(sample())},
                 {"24-bit bmp", ImageFormat::BMP, makeBmp24(sample())}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = decodeImage(c.format, c.file);
        bool used = false;
        decodeImageWith(c.format, c.file, MAX_DECODED_PIXELS, [&](const DecodedPixels& pixels) {
            used = true;
            ASSERT_EQ(pixels.width(), whole.width);
            ASSERT_EQ(pixels.height(), whole.height);
            for (std::int32_t y = 0; y < whole.height; ++y) {
                for (std::int32_t x = 0; x < whole.width; ++x) {
                    std::vector<Rgba> run(static_cast<std::size_t>(whole.width - x));
                    pixels.read(x, y, run);
                    EXPECT_EQ(run.front(), whole.at(x, y)) << x << "," << y;
                    EXPECT_EQ(run.back(), whole.at(whole.width - 1, y)) << x << "," << y;
                }
            }
        });
        EXPECT_TRUE(used);
    }
    struct Stop {};
    EXPECT_THROW(decodeImageWith(ImageFormat::PNG, cases[0].file, MAX_DECODED_PIXELS,
                                 [](const DecodedPixels&) { throw Stop{}; }),
                 Stop);
    auto cut = cases[0].file;
    cut.resize(cut.size() - 12);
    EXPECT_THROW(decodeImageWith(ImageFormat::PNG, cut, MAX_DECODED_PIXELS, [](const DecodedPixels&) { FAIL(); }),
                 ImageException);
}

TEST(ImageCodec, DecodesHandMadePngs) {
    // Truecolour without alpha.
    const auto rgb = makePng(2, 1, 2, {{1, 2, 3, 250, 128, 0}});
    EXPECT_EQ(bytesToImage(rgb), RgbaImage(2, 1, {{1, 2, 3, 255}, {250, 128, 0, 255}}));
    // Palette with transparency from the palette's alpha entries (tRNS): entry 0 clear,
    // entry 1 half, entry 2 without an alpha entry stays opaque.
    const auto palette =
        makePng(3, 2, 3, {{0, 1, 2}, {2, 1, 0}}, {{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}}, {"tRNS", {0, 128}}});
    const RgbaImage expected(
        3, 2,
        {{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}, {70, 80, 90, 255}, {40, 50, 60, 128}, {10, 20, 30, 0}});
    EXPECT_EQ(bytesToImage(palette), expected);
    ovicraft::testing::writeFuzzSeed("fuzz_image", "rgb.png", rgb);
    ovicraft::testing::writeFuzzSeed("fuzz_image", "palette.png", palette);
}

TEST(ImageCodec, DecodesBmps) {
    const auto bmp24 = makeBmp24(opaque(sample()));
    EXPECT_EQ(bytesToImage(bmp24), opaque(sample()));
    const auto bmp32 = makeBmp32WithAlpha(sample());
    EXPECT_EQ(bytesToImage(bmp32), sample());
    ovicraft::testing::writeFuzzSeed("fuzz_image", "24.bmp", bmp24);
    ovicraft::testing::writeFuzzSeed("fuzz_image", "32.bmp", bmp32);
}

TEST(ImageCodec, DecodesTheFirstFrameOfAGif) {
    const Rgb palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const auto gif = makeGif(2, 2, palette, 0, {{1, 2, 3, 0}, {3, 3, 3, 3}});
    EXPECT_EQ(bytesToImage(gif), RgbaImage(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 0}}));
    ovicraft::testing::writeFuzzSeed("fuzz_image", "two-frames.gif", gif);
}

// A 16 by 16 one-colour picture back from JPEG: lossy, so each channel within 3, and opaque.
void expectFlatJpegColour(const RgbaImage& decoded, const Rgba& colour) {
    ASSERT_EQ(decoded.width, 16);
    ASSERT_EQ(decoded.height, 16);
    for (const auto& p : decoded.pixels) {
        EXPECT_NEAR(p.r, colour.r, 3);
        EXPECT_NEAR(p.g, colour.g, 3);
        EXPECT_NEAR(p.b, colour.b, 3);
        EXPECT_EQ(p.a, colour.a);
    }
}

TEST(ImageCodec, DecodesJfifJpegWithoutAlpha) {
    RgbaImage flat(16, 16);
    for (auto& p : flat.pixels) p = {200, 100, 50, 255};
    const auto jpeg = jpegOf(flat);
    ASSERT_EQ(Bytes(jpeg.begin(), jpeg.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
    expectFlatJpegColour(bytesToImage(jpeg), {200, 100, 50, 255});
    ovicraft::testing::writeFuzzSeed("fuzz_image", "flat.jpg", jpeg);
}

// A segment inserted right after the start-of-image marker, as cameras and editors write them.
Bytes withSegmentAfterSoi(const Bytes& jpeg, std::uint8_t marker, const Bytes& payload) {
    const auto length = static_cast<std::int64_t>(payload.size() + 2);
    bytes::ByteStreamWriterEx out;
    out.write(bytes::ByteSpan(jpeg).first(2));
    for (const std::int64_t byte : {std::int64_t{0xFF}, std::int64_t{marker}, length >> 8, length & 0xFF}) {
        out.writeUInt8(byte);
    }
    out.write(payload);
    out.write(bytes::ByteSpan(jpeg).subspan(2));
    return out.bytes();
}

// Camera (Exif, APP1) and Adobe (APP14) JPEGs do not start with the JFIF segment; they are
// JPEGs all the same.
TEST(BytesToImage, DecodesJpegsWhateverTheirFirstSegment) {
    RgbaImage flat(16, 16);
    for (auto& p : flat.pixels) p = {40, 160, 220, 255};
    const auto jfif = jpegOf(flat);
    // "Exif\0\0", then an empty little-endian TIFF directory.
    const Bytes exif{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // "Adobe", version 100, no flags, transform 1 (YCbCr, as the JFIF data is).
    const Bytes adobe{'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 1};
    const struct {
        Bytes file;
        Bytes lead;
    } cases[] = {
        {withSegmentAfterSoi(jfif, 0xE1, exif), {0xFF, 0xD8, 0xFF, 0xE1}},
        {withSegmentAfterSoi(jfif, 0xEE, adobe), {0xFF, 0xD8, 0xFF, 0xEE}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Bytes(c.file.begin(), c.file.begin() + 4), c.lead);
        expectFlatJpegColour(bytesToImage(c.file), {40, 160, 220, 255});
    }
    ovicraft::testing::writeFuzzSeed("fuzz_image", "exif.jpg", cases[0].file);
}

// Some decoders close without complaint on a file that ends early and leave the rows they
// never saw blank; such a picture must fail, not become a grey or empty glyph.
TEST(BytesToImage, RefusesPicturesCutShort) {
    RgbaImage busy(64, 64);
    for (std::int32_t y = 0; y < 64; ++y) {
        for (std::int32_t x = 0; x < 64; ++x) {
            busy.at(x, y) = {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 91 ^ x),
                             static_cast<std::uint8_t>(x * y), 255};
        }
    }
    const auto png = encodePng(busy);
    const auto interlaced = makeInterlacedPng(busy);
    const auto bmp = makeBmp24(busy);
    const auto jpeg = jpegOf(busy);
    const Rgb palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const auto gif = makeGif(8, 8, palette, 0, {std::vector<std::uint8_t>(64, 1)});
    const auto cut = [](const Bytes& file, std::size_t size) { return Bytes(file.begin(), file.begin() + size); };
    const struct {
        std::string fault;
        Bytes file;
        std::string message;  // the start of it
    } cases[] = {
        {"PNG cut at 60 bytes", cut(png, 60), "Failed to decode PNG image: the file ends after 0 of its 64 rows"},
        {"half a PNG", cut(png, png.size() / 2), "Failed to decode PNG image: the file ends after "},
        {"PNG without its end chunk", cut(png, png.size() - 12),
         "Failed to decode PNG image: the file ends before its IEND chunk"},
        {"interlaced PNG cut in its last pass", cut(interlaced, interlaced.size() - 200),
         "Failed to decode PNG image: the file ends before its IEND chunk"},
        {"BMP cut in its pixels", cut(bmp, 54 + 64 * 64 * 3 / 2),
         "Failed to decode BMP image: the file ends after 32 of its 64 rows"},
        {"BMP cut after its headers", cut(bmp, 60), "Failed to decode BMP image: the file ends after 0 of its 64 rows"},
        {"half a JPEG", cut(jpeg, jpeg.size() / 2),
         "Failed to decode JPEG image: the file ends before its end-of-image marker"},
        {"JPEG without its end marker", cut(jpeg, jpeg.size() - 2),
         "Failed to decode JPEG image: the file ends before its end-of-image marker"},
        {"JPEG cut in its headers", cut(jpeg, 100), "Failed to decode JPEG image: "},
        {"GIF without its last bytes", cut(gif, gif.size() - 3), "Failed to decode GIF image: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeFailure(c.file).rfind("ImageException: " + c.message, 0), 0u)
            << c.fault << ": " << decodeFailure(c.file);
    }
    EXPECT_EQ(bytesToImage(png), busy);
    EXPECT_EQ(bytesToImage(interlaced), busy);
    EXPECT_EQ(bytesToImage(bmp), busy);
    // Bytes after the end marker, as some cameras append, are no cut.
    auto trailing = jpeg;
    trailing.insert(trailing.end(), 16, 0);
    EXPECT_EQ(bytesToImage(trailing).height, 64);
}

TEST(BytesToImage, RejectsUnknownAndShortHeaders) {
    struct Case {
        Bytes bytes;
        std::string message;
    };
    const Case cases[] = {
        {{0x89, 0x50, 0x4E, 0x47}, "Unexpected header bytes: 89504E47"},
        {{}, "Unexpected header bytes: "},
        {{'B', 'M'}, "Unexpected header bytes: 424D"},
        {{0xFF, 0xD8, 0xFE, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}, "Unexpected header bytes: FFD8FEE000104A46"},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0B, 0, 0}, "Unexpected header bytes: 89504E470D0A1A0B"},
        {{'G', 'I', 'G', '8', '9', 'a', 0, 0}, "Unexpected header bytes: 4749473839610000"},
        {{0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xff}, "Unexpected header bytes: ABCDEF0123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeFailure(c.bytes), "ImageException: " + c.message);
}

// The leading bytes choose the decoder; nothing else is sniffed.
TEST(BytesToImage, DecodesByLeadingBytesOnly) {
    const auto png = encodePng(sample());
    auto bmpNamedPng = makeBmp24(opaque(sample()));
    EXPECT_EQ(bytesToImage(bmpNamedPng), opaque(sample()));

    // PNG content behind a BMP signature goes to the BMP decoder, which refuses it.
    Bytes fakeBmp = png;
    fakeBmp[0] = 'B';
    fakeBmp[1] = 'M';
    EXPECT_EQ(decodeFailure(fakeBmp).rfind("ImageException: Failed to decode BMP image", 0), 0u)
        << decodeFailure(fakeBmp);

    Bytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    EXPECT_EQ(decodeFailure(truncated).rfind("ImageException: Failed to decode PNG image", 0), 0u)
        << decodeFailure(truncated);

    Bytes gifJunk{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5};
    EXPECT_EQ(decodeFailure(gifJunk).rfind("ImageException: Failed to decode GIF image", 0), 0u)
        << decodeFailure(gifJunk);
}

TEST(BytesToImage, RefusesPicturesTooLargeToHoldBeforeAllocating) {
    // Headers that claim gigabytes of pixels are refused from the header alone.
    bytes::ByteStreamWriterEx bmp;
    bmp.write(Bytes{'B', 'M'});
    for (const std::int64_t field : {54, 0, 54, 40, 30000, 30000}) bmp.writeUInt32(field);
    bmp.writeUInt16(1);
    bmp.writeUInt16(24);
    for (int k = 0; k < 6; ++k) bmp.writeUInt32(0);
    bytes::ByteStreamWriterEx gif;
    gif.write(Bytes{'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x91, 0, 0});
    gif.write(Bytes(12, 7));
    gif.write(Bytes{0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 0x01, 0, 0x3B});
    EXPECT_EQ(decodeFailure(makePng(20000, 20000, 6, {})),
              "ImageException: PNG image of 20000 by 20000 pixels is too large to load");
    EXPECT_EQ(decodeFailure(bmp.bytes()), "ImageException: BMP image of 30000 by 30000 pixels is too large to load");
    EXPECT_EQ(decodeFailure(gif.bytes()), "ImageException: GIF image of 65535 by 65535 pixels is too large to load");

    // A BMP whose pixel offset or header size lies far past its end would make the loader
    // set aside that many bytes for its headers.
    const std::string claims = "ImageException: Failed to decode BMP image: its headers "
                               "claim more bytes than the file holds";
    auto farOffset = makeBmp24(opaque(sample()));
    farOffset[13] = 0xDF;
    EXPECT_EQ(decodeFailure(farOffset), claims);
    auto hugeHeader = makeBmp24(opaque(sample()));
    hugeHeader[17] = 0x7F;
    EXPECT_EQ(decodeFailure(hugeHeader), claims);
    auto hugePalette = makeBmp24(opaque(sample()));
    hugePalette[49] = 0xFF;  // colours used
    EXPECT_EQ(decodeFailure(hugePalette), claims);
}

TEST(BytesToImage, RefusesAPngByItsDeclaredSizeBeforeDecodingAnyOfIt) {
    // The decoder would inflate every row of a real picture of this size before giving up.
    // The header's checksum is spoilt: a decoder that read the file would stop at it instead.
    for (const auto& [width, height] : {std::pair{20000u, 20000u}, std::pair{0xFFFFFFFFu, 0xFFFFFFFFu}}) {
        auto png = makePng(width, height, 6, {});
        png[29] ^= 0xFF;
        EXPECT_EQ(decodeFailure(png), "ImageException: PNG image of " + std::to_string(width) + " by " +
                                          std::to_string(height) + " pixels is too large to load");
    }
    // At the cap exactly the size is no fault: the decoder meets the spoilt checksum.
    auto atCap = makePng(8192, 8192, 6, {});
    atCap[29] ^= 0xFF;
    EXPECT_EQ(decodeFailure(atCap).rfind("ImageException: Failed to decode PNG image", 0), 0u) << decodeFailure(atCap);
}

TEST(ImageCodec, RefusesToEncodeAnEmptyImage) { EXPECT_THROW(encodePng(RgbaImage(0, 5)), ImageException); }

}  // namespace
}  // namespace ovicraft::image
