/*
 * Pins down what the C16 compiler writes, word by word, and then checks that the sprite reader
 * gives the pictures back. The early tests look at raw runs, mostly through firstLine, and cover
 * which pixels become clear, how long runs are split and where the tables point; the last one
 * compiles random pictures and decodes them again in both encodings and both treatments of black.
 * The alpha cutoff is state shared by the whole program, so a test that changes it has to restore
 * it, or later expectations built on the usual value of 100 would fail.
 */
#include <gtest/gtest.h>

#include <random>

#include "bytes/byte_stream_reader_ex.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "sprites/c16_sprite_file.hpp"
#include "sprites/program_alpha_cutoff.hpp"
#include "sprites/sprite_compiler.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::sprites {
namespace {

using bytes::Bytes;
using bytes::ByteStreamReaderEx;
using image::OPAQUE_BLACK;
using image::Rgba;
using image::RgbaImage;
using image::TRANSPARENT_BLACK;
using testing::readerOf;

constexpr auto CLEAR_BLACK = SpriteBlack::Transparent;
constexpr auto KEPT = SpriteBlack::Opaque;

Bytes compile(const std::vector<RgbaImage>& images, SpriteBlack black = CLEAR_BLACK,
              ColorEncoding encoding = ColorEncoding::X_565) {
    return C16Compiler{}.compileSpriteFromLoadedImages(images, black, encoding);
}

// Sets the program-wide cutoff for one scope and puts back what was there, also when a
// failed assertion leaves the test early.
class AlphaCutoffOverride {
public:
    // exchange stores the new cutoff and hands back the old one in a single step.
    explicit AlphaCutoffOverride(std::int32_t cutoff) : saved_(programAlphaCutoff.exchange(cutoff)) {}
    ~AlphaCutoffOverride() { programAlphaCutoff = saved_; }
    // A copy would write the saved value back a second time when it is destroyed, perhaps over a
    // newer override.
    AlphaCutoffOverride(const AlphaCutoffOverride&) = delete;
    AlphaCutoffOverride& operator=(const AlphaCutoffOverride&) = delete;

private:
    std::int32_t saved_;
};

// The words of frame 0's first line, from its first run word to its end word.
std::vector<std::uint16_t> firstLine(const Bytes& file) {
    auto reader = ByteStreamReaderEx::view(file);
    reader.setPosition(6);
    // The first field of the frame's entry, at byte 6, is the offset of its first line.
    reader.setPosition(reader.uInt32());
    std::vector<std::uint16_t> words;
    for (;;) {
        words.push_back(reader.uInt16());
        // Only a zero in the place of a run word ends the line.
        if (words.back() == 0) return words;
        if ((words.back() & 1) != 0) {
            // Colour words are taken along with their run, so a black pixel stored as 0 is not
            // mistaken for the end. For the words 3, 0, 0 the first zero is the pixel and the
            // second ends the line.
            for (auto n = words.back() >> 1; n > 0; --n) words.push_back(reader.uInt16());
        }
    }
}

TEST(C16Compiler, WritesTheSmallestFrameExactly) {
    const RgbaImage image(2, 1, {TRANSPARENT_BLACK, {255, 0, 0, 255}});
    const auto file = compile({image});
    // After the flags and the frame count, the entry gives offset 14 (6 + 8) and the size 2 by 1.
    // Then come a clear run of one (0x0002), a colour run of one (0x0003) with red as 0xF800, the
    // line's end word and the frame's end word.
    EXPECT_EQ(file, (Bytes{0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x02, 0x00,
                           0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00}));
    ovicraft::testing::writeFuzzSeed("fuzz_c16", "written-2x1.c16", file);
}

TEST(C16Compiler, DecidesTransparencyByAlphaCutoffAndBlack) {
    struct Case {
        Rgba pixel;
        SpriteBlack black;
        std::vector<std::uint16_t> line;
    };
    // The cutoff is inclusive: alpha 100 is drawn and 99 is not. It applies even when black is
    // kept, so black at alpha 99 is still clear. With black not kept, only the exact colour (0, 0,
    // 0) turns clear.
    const Case cases[] = {
        {{255, 255, 255, 99}, CLEAR_BLACK, {0x0002, 0}},
        {{255, 255, 255, 100}, CLEAR_BLACK, {0x0003, 0xFFFF, 0}},
        {{0, 0, 0, 255}, CLEAR_BLACK, {0x0002, 0}},
        {{0, 0, 0, 255}, KEPT, {0x0003, 0x0000, 0}},
        {{0, 0, 0, 99}, KEPT, {0x0002, 0}},
        // Dark enough to quantise to the word 0; reads back as opaque black.
        {{7, 3, 7, 255}, CLEAR_BLACK, {0x0003, 0x0000, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstLine(compile({RgbaImage(1, 1, {c.pixel})}, c.black)), c.line)
            << int(c.pixel.r) << "," << int(c.pixel.a) << " black kept " << (c.black == KEPT);
    }
    const auto before = programAlphaCutoff.load();
    {
        // The inner block ends this override before the check below that the old cutoff is back.
        const AlphaCutoffOverride cutoff(200);
        EXPECT_EQ(firstLine(compile({RgbaImage(1, 1, {{255, 255, 255, 199}})})),
                  (std::vector<std::uint16_t>{0x0002, 0}));
        EXPECT_EQ(firstLine(compile({RgbaImage(1, 1, {{255, 255, 255, 200}})})),
                  (std::vector<std::uint16_t>{0x0003, 0xFFFF, 0}));
    }
    EXPECT_EQ(programAlphaCutoff.load(), before);
}

TEST(C16Compiler, SplitsRunsAt32767Pixels) {
    RgbaImage wide(40000, 1);
    for (auto& p : wide.pixels) p = {255, 255, 255, 255};
    const auto line = firstLine(compile({wide}));
    // 40000 pixels split into 32767 and 7233. Each part has its own run word before its colours,
    // and one end word closes the line.
    ASSERT_EQ(line.size(), 1 + 32767 + 1 + 7233 + 1u);
    // A run word has 15 bits for the length, so 32767 is the longest run and its colour word is
    // 0xFFFF.
    EXPECT_EQ(line[0], (32767 << 1) | 1);
    EXPECT_EQ(line[1 + 32767], (7233 << 1) | 1);
    EXPECT_EQ(line.back(), 0);

    RgbaImage clear(40000, 1);
    // Clear runs have the same limit but carry no colour words, so the whole line takes three
    // words.
    EXPECT_EQ(firstLine(compile({clear})), (std::vector<std::uint16_t>{0xFFFE, 7233 << 1, 0}));
}

TEST(C16Compiler, EndsEveryLineAndPointsLineOffsetsAtTheirFirstRun) {
    RgbaImage image(3, 4);
    image.at(1, 1) = {10, 20, 30, 255};
    image.at(0, 3) = {200, 100, 50, 255};
    image.at(2, 3) = {200, 100, 50, 255};
    const auto file = compile({image, RgbaImage(2, 1)});
    auto reader = ByteStreamReaderEx::view(file);
    reader.setPosition(6);
    // The table lists a frame's first line offset before its size and the other lines' offsets
    // after it, which is why this list is filled in two steps.
    std::vector<std::uint32_t> lineStarts{reader.uInt32()};
    EXPECT_EQ(reader.uInt16(), 3);
    EXPECT_EQ(reader.uInt16(), 4);
    for (int k = 0; k < 3; ++k) lineStarts.push_back(reader.uInt32());
    // The second frame's entry follows directly; being one line high, it adds no further line
    // offsets.
    const auto secondFrame = reader.uInt32();
    // The header, two entries of 8 bytes and three further line offsets put the first line at byte
    // 34.
    EXPECT_EQ(lineStarts[0], 6 + 8 * 2 + 4 * 3u);
    // 565 words: (10, 20, 30) is 0x08A3 and (200, 100, 50) is 0xCB26, the low bits dropped.
    const std::vector<std::vector<std::uint16_t>> lines{
        {0x0006, 0},
        {0x0002, 0x0003, 0x08A3, 0x0002, 0},
        {0x0006, 0},
        {0x0003, 0xCB26, 0x0002, 0x0003, 0xCB26, 0},
    };
    for (std::size_t y = 0; y < lines.size(); ++y) {
        reader.setPosition(lineStarts[y]);
        for (const auto word : lines[y]) EXPECT_EQ(reader.uInt16(), word) << "line " << y;
    }
    EXPECT_EQ(reader.uInt16(), 0);  // the frame's end word
    // The second frame starts right behind the first one's end word, with no gap.
    EXPECT_EQ(reader.position(), secondFrame);
    EXPECT_EQ(reader.uInt16(), 2 << 1);
    EXPECT_EQ(reader.uInt16(), 0);
    EXPECT_EQ(reader.uInt16(), 0);
    EXPECT_FALSE(reader.hasBytes(1));
}

TEST(C16Compiler, GlyphSizedFrameDataStartsAt250) {
    // 60 lines need 59 further offsets: 6 + 8 + 59 * 4 = 250.
    const auto file = compile({RgbaImage(60, 60)});
    auto reader = ByteStreamReaderEx::view(file);
    reader.setPosition(6);
    EXPECT_EQ(reader.uInt32(), 250u);
}

TEST(C16Compiler, WritesColumnlessFramesAndRefusesLinelessOnes) {
    // A frame without columns is its line ends only.
    const auto narrow = compile({RgbaImage(0, 2)});
    // The tables take 6 + 8 + 4 = 18 bytes. What follows is two line end words and the frame's end
    // word, without any runs.
    EXPECT_EQ(Bytes(narrow.begin() + 18, narrow.end()), (Bytes{0, 0, 0, 0, 0, 0}));
    try {
        // The entry holds one line offset already, so the number of further ones is the height
        // less one, which is -1 here.
        compile({RgbaImage(2, 0)});
        ADD_FAILURE();
    } catch (const SpriteCompileException& e) {
        EXPECT_STREQ(e.what(), "Compiler returned invalid line offset information. Expected: -1; Found: 0");
    }
    // An empty list is not an error; it gives a bare header with a count of 0.
    EXPECT_EQ(compile({}), (Bytes{3, 0, 0, 0, 0, 0}));
    // Width is stored in 16 bits, so 65535 is the most it can hold.
    EXPECT_THROW(compile({RgbaImage(65536, 1)}), SpriteCompileException);
}

TEST(C16Compiler, ReportsProgressAndStopsWhenAsked) {
    std::vector<std::pair<int, int>> calls;
    const std::vector<RgbaImage> images(3, RgbaImage(1, 1));
    C16Compiler{}.compileSpriteFromLoadedImages(images, CLEAR_BLACK, ColorEncoding::X_565, [&](int done, int total) {
        calls.emplace_back(done, total);
        return true;
    });
    // Progress is reported once before any picture and once after each, so three pictures make
    // four calls.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    try {
        C16Compiler{}.compileSpriteFromLoadedImages(images, CLEAR_BLACK, ColorEncoding::X_565,
                                                    [](int done, int) { return done < 2; });
        ADD_FAILURE();
    } catch (const SpriteCompilerCancelledException& e) {
        EXPECT_STREQ(e.what(), "C16 compilation cancelled during compiler phase");
    }
    EXPECT_TRUE(SpriteCompiler::getCompiler(SpriteType::C16).has_value());
    EXPECT_FALSE(SpriteCompiler::getCompiler(SpriteType::S16).has_value());
}

// Random pictures with runs of clear, black, dark and coloured pixels.
RgbaImage randomImage(std::mt19937& random, std::int32_t width, std::int32_t height) {
    RgbaImage image(width, height);
    std::size_t k = 0;
    while (k < image.pixels.size()) {
        // Runs go by position in the pixel array, so they can pass over line ends; the last is
        // shortened to what is left.
        const auto runLength = std::min<std::size_t>(1 + random() % 12, image.pixels.size() - k);
        const auto kind = random() % 5;
        for (std::size_t n = 0; n < runLength; ++n, ++k) {
            const auto alpha = static_cast<std::uint8_t>(random() % 256);
            const auto c = static_cast<std::uint8_t>(random() % 256);
            // Kind 0 is grey with alpha on both sides of the cutoff, and kind 2 is dark enough to
            // be stored as the word 0 without being black. Kinds 3 and 4 share the default, so
            // plain colours come up twice as often as any other kind.
            switch (kind) {
                case 0:
                    image.pixels[k] = {c, c, c, alpha};
                    break;
                case 1:
                    image.pixels[k] = {0, 0, 0, 255};
                    break;
                case 2:
                    image.pixels[k] = {static_cast<std::uint8_t>(c % 8), 3, 7, 255};
                    break;
                default:
                    image.pixels[k] = {c, static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                       255};
            }
        }
    }
    return image;
}

TEST(C16Compiler, RoundTripsThroughTheReader) {
    // A fixed seed makes a failure repeatable. All the combinations draw from this one generator,
    // so an added or removed draw changes the pictures that follow it.
    std::mt19937 random(1234);
    for (const auto encoding : {ColorEncoding::X_565, ColorEncoding::X_555}) {
        for (const auto black : {CLEAR_BLACK, KEPT}) {
            const bool keepBlack = black == KEPT;
            std::vector<RgbaImage> images;
            for (int f = 0; f < 4; ++f) {
                // Sizes go from 1 by 1 to 70 by 40. A height of 0 has to be avoided, since the
                // compiler refuses it.
                images.push_back(randomImage(random, 1 + static_cast<std::int32_t>(random() % 70),
                                             1 + static_cast<std::int32_t>(random() % 40)));
            }
            const auto file = compile(images, black, encoding);
            C16SpriteFile sprite(readerOf(file), black);
            const auto frames = sprite.getAsyncFrames();
            // The loop indexes frames by the picture's number, so a wrong count must end the test
            // here.
            ASSERT_EQ(frames.size(), images.size());
            for (std::size_t f = 0; f < images.size(); ++f) {
                const auto decoded = frames[f]->image();
                ASSERT_EQ(decoded->width, images[f].width);
                ASSERT_EQ(decoded->height, images[f].height);
                for (std::size_t k = 0; k < decoded->pixels.size(); ++k) {
                    const auto& in = images[f].pixels[k];
                    const auto& out = decoded->pixels[k];
                    // Works out independently which pixels the compiler should have made clear,
                    // with the usual cutoff of 100 written in.
                    const bool clear = in.a < 100 || (!keepBlack && in.r == 0 && in.g == 0 && in.b == 0);
                    if (clear) {
                        // A clear run stores no colour, so the original one is gone; with black
                        // kept it reads back as opaque black.
                        ASSERT_EQ(out, keepBlack ? OPAQUE_BLACK : TRANSPARENT_BLACK) << "pixel " << k;
                    } else {
                        // Each channel keeps its top 5 bits (green 6 in 565).
                        const std::uint8_t greenMask = encoding == ColorEncoding::X_565 ? 0xFC : 0xF8;
                        const Rgba expected{static_cast<std::uint8_t>(in.r & 0xF8),
                                            static_cast<std::uint8_t>(in.g & greenMask),
                                            static_cast<std::uint8_t>(in.b & 0xF8), 255};
                        // A dark pixel such as (5, 3, 7) is expected as opaque black even when
                        // black is not kept, because it was written in a colour run.
                        ASSERT_EQ(out, expected) << "pixel " << k;
                    }
                }
            }
            // The seed's name holds only the encoding, so writing it for both treatments of black
            // would put one file over the other.
            if (!keepBlack) {
                // Small files make better seeds: the fuzzer's input size follows its seeds.
                const auto seed = compile({randomImage(random, 12, 5), randomImage(random, 7, 9)}, CLEAR_BLACK, encoding);
                ovicraft::testing::writeFuzzSeed("fuzz_c16",
                                                 "random-" + std::string(colorEncodingName(encoding)) + ".c16", seed);
            }
        }
    }
}

}  // namespace
}  // namespace ovicraft::sprites
