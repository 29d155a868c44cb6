// Sprite decoding and writing on a C16 of 16 frames of 200 by 200 pixels (about half of
// them transparent), beside memcpy of the same decoded pixel bytes; and making one glyph
// from a 400 by 400 frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "bytes/byte_stream_reader.hpp"
#include "glyphs/glyph_image.hpp"
#include "log/log.hpp"
#include "sprites/c16_compiler.hpp"
#include "sprites/c16_sprite_file.hpp"

namespace {

using ovicraft::bytes::Bytes;
using ovicraft::image::Rgba;
using ovicraft::image::RgbaImage;

constexpr int FRAMES = 16;
constexpr int SIDE = 200;

// Rows of alternating transparent and coloured runs of random length, half and half.
RgbaImage halfTransparent(std::mt19937& random, int width, int height) {
    RgbaImage image(width, height);
    for (auto& p : image.pixels) p = {0, 0, 0, 0};
    for (int y = 0; y < height; ++y) {
        bool visible = (random() & 1) != 0;
        for (int x = 0; x < width;) {
            const int run = 1 + static_cast<int>(random() % 24);
            for (int k = 0; k < run && x < width; ++k, ++x) {
                if (visible) {
                    image.at(x, y) = {static_cast<std::uint8_t>(random() | 8), static_cast<std::uint8_t>(random()),
                                      static_cast<std::uint8_t>(random()), 255};
                }
            }
            visible = !visible;
        }
    }
    return image;
}

const std::vector<RgbaImage>& frames() {
    static const std::vector<RgbaImage> images = [] {
        std::mt19937 random(16);
        std::vector<RgbaImage> out;
        for (int f = 0; f < FRAMES; ++f) out.push_back(halfTransparent(random, SIDE, SIDE));
        return out;
    }();
    return images;
}

const Bytes& c16() {
    static const Bytes file = ovicraft::sprites::C16Compiler{}.compileSpriteFromLoadedImages(
        frames(), ovicraft::sprites::SpriteBlack::Transparent);
    return file;
}

constexpr std::size_t PIXEL_BYTES = std::size_t{FRAMES} * SIDE * SIDE * sizeof(Rgba);

void BM_MemcpyDecodedPixels(benchmark::State& state) {
    Bytes in(PIXEL_BYTES, 7);
    Bytes out(PIXEL_BYTES);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PIXEL_BYTES));
}
BENCHMARK(BM_MemcpyDecodedPixels)->Unit(benchmark::kMicrosecond);

// Reading the frame table and decoding every frame. The file's bytes are handed over as a
// file read hands them (moved, not copied); making that copy is left out of the timing.
void BM_DecodeC16AllFrames(benchmark::State& state) {
    const auto& file = c16();
    for (auto _ : state) {
        state.PauseTiming();
        auto reader = ovicraft::bytes::ByteStreamReader::create(file);
        state.ResumeTiming();
        ovicraft::sprites::C16SpriteFile sprite(std::move(reader), ovicraft::sprites::SpriteBlack::Transparent);
        for (const auto& frame : sprite.getAsyncFrames()) benchmark::DoNotOptimize(frame->image()->pixels.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PIXEL_BYTES));
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_DecodeC16AllFrames)->Unit(benchmark::kMicrosecond);

void BM_WriteC16AllFrames(benchmark::State& state) {
    const auto& images = frames();
    for (auto _ : state) {
        auto bytes = ovicraft::sprites::C16Compiler{}.compileSpriteFromLoadedImages(
            images, ovicraft::sprites::SpriteBlack::Transparent);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PIXEL_BYTES));
}
BENCHMARK(BM_WriteC16AllFrames)->Unit(benchmark::kMicrosecond);

// A 400 by 400 frame with a dark border around a picture: the square path with the border
// clearing and the bilinear mask, then the one-frame C16.
void BM_GlyphFrom400Frame(benchmark::State& state) {
    ovicraft::log::Log::setSilent(true);
    std::mt19937 random(400);
    auto frame = halfTransparent(random, 400, 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (x < 20 || y < 20 || x >= 380 || y >= 380) frame.at(x, y) = {0, 0, 0, 255};
        }
    }
    for (auto _ : state) {
        const auto glyph = ovicraft::glyphs::toGlyphSize(frame);
        auto bytes = ovicraft::glyphs::glyphSpriteBytes(glyph);
        benchmark::DoNotOptimize(bytes.data());
    }
    ovicraft::log::Log::setSilent(false);
}
BENCHMARK(BM_GlyphFrom400Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
