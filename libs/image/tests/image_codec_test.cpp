#include "image/image_codec.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "bytes/byte_stream_writer_ex.hpp"
#include "image/bytes_to_image.hpp"
#include "picture_files.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::image {
namespace {

using bytes::Bytes;
using testing::makeBmp24;
using testing::makeBmp32WithAlpha;
using testing::makeGif;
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

std::string messageOf(const Bytes& bytes) {
    try {
        bytesToImage(bytes);
    } catch (const ImageException& e) {
        return e.what();
    }
    return "decoded";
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

TEST(ImageCodec, DecodesJfifJpegWithoutAlpha) {
    RgbaImage flat(16, 16);
    for (auto& p : flat.pixels) p = {200, 100, 50, 255};
    const auto jpeg = jpegOf(flat);
    ASSERT_EQ(Bytes(jpeg.begin(), jpeg.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
    const auto decoded = bytesToImage(jpeg);
    ASSERT_EQ(decoded.width, 16);
    ASSERT_EQ(decoded.height, 16);
    for (const auto& p : decoded.pixels) {
        EXPECT_NEAR(p.r, 200, 3);
        EXPECT_NEAR(p.g, 100, 3);
        EXPECT_NEAR(p.b, 50, 3);
        EXPECT_EQ(p.a, 255);
    }
    ovicraft::testing::writeFuzzSeed("fuzz_image", "flat.jpg", jpeg);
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
        // Only the JFIF marker is recognised; an Exif JPEG is not.
        {{0xFF, 0xD8, 0xFF, 0xE1, 0, 0x10, 'E', 'x', 'i', 'f'}, "Unexpected header bytes: FFD8FFE100104578"},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0B, 0, 0}, "Unexpected header bytes: 89504E470D0A1A0B"},
        {{'G', 'I', 'G', '8', '9', 'a', 0, 0}, "Unexpected header bytes: 4749473839610000"},
        {{0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xff}, "Unexpected header bytes: ABCDEF0123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(messageOf(c.bytes), c.message);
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
    EXPECT_EQ(messageOf(fakeBmp).rfind("Failed to decode BMP image", 0), 0u) << messageOf(fakeBmp);

    Bytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    EXPECT_EQ(messageOf(truncated).rfind("Failed to decode PNG image", 0), 0u) << messageOf(truncated);

    Bytes gifJunk{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5};
    EXPECT_EQ(messageOf(gifJunk).rfind("Failed to decode GIF image", 0), 0u) << messageOf(gifJunk);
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
    EXPECT_EQ(messageOf(makePng(20000, 20000, 6, {})), "PNG image of 20000 by 20000 pixels is too large to load");
    EXPECT_EQ(messageOf(bmp.bytes()), "BMP image of 30000 by 30000 pixels is too large to load");
    EXPECT_EQ(messageOf(gif.bytes()), "GIF image of 65535 by 65535 pixels is too large to load");

    // A BMP whose pixel offset or header size lies far past its end would make the loader
    // set aside that many bytes for its headers.
    const std::string claims = "Failed to decode BMP image: its headers claim more bytes than the file holds";
    auto farOffset = makeBmp24(opaque(sample()));
    farOffset[13] = 0xDF;
    EXPECT_EQ(messageOf(farOffset), claims);
    auto hugeHeader = makeBmp24(opaque(sample()));
    hugeHeader[17] = 0x7F;
    EXPECT_EQ(messageOf(hugeHeader), claims);
    auto hugePalette = makeBmp24(opaque(sample()));
    hugePalette[49] = 0xFF;  // colours used
    EXPECT_EQ(messageOf(hugePalette), claims);
}

TEST(ImageCodec, RefusesToEncodeAnEmptyImage) { EXPECT_THROW(encodePng(RgbaImage(0, 5)), ImageException); }

}  // namespace
}  // namespace ovicraft::image
