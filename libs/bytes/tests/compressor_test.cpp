/*
 * Tests compression and inflation against zlib itself, so that an error shared by both directions
 * would not go unnoticed. Most inputs come from one repeatable generator; long runs of zeros serve
 * for output far larger than the stream. The rest covers failures: damaged, truncated and
 * oversized streams, a throwing sink, and input that arrives in pieces of several sizes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "bytes/compressor.hpp"
#include "bytes/io_exception.hpp"
#include "support/log_capture.hpp"

namespace ovicraft::bytes {
namespace {

Bytes sample(std::size_t size) {
    // The fixed seed makes every run see the same data. Each seventh byte is random and the others
    // follow a short pattern, so the data compresses, but not down to almost nothing.
    std::mt19937 random(42);
    Bytes data(size);
    for (std::size_t k = 0; k < size; ++k) data[k] = static_cast<std::uint8_t>(k % 7 == 0 ? random() : k % 13);
    return data;
}

// Inflates with zlib's own uncompress, independent of our decompressor.
Bytes zlibUncompress(const Bytes& stream, std::size_t size) {
    Bytes out(size);
    uLongf length = static_cast<uLongf>(size);
    EXPECT_EQ(uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    out.resize(length);
    return out;
}

TEST(Compressor, EveryLevelMakesAZlibStreamThatInflatesBack) {
    const auto input = sample(100000);
    for (int level = 0; level <= 9; ++level) {
        const auto stream = Compressor::compress(input, level);
        ASSERT_TRUE(stream) << level;
        EXPECT_EQ((*stream)[0], 0x78) << level;                           // deflate, 32 KiB window
        EXPECT_EQ((((*stream)[0] << 8) | (*stream)[1]) % 31, 0) << level;  // header check bits
        EXPECT_EQ(zlibUncompress(*stream, input.size()), input) << level;
        EXPECT_EQ(Compressor::decompress(*stream), input) << level;
    }
}

TEST(Compressor, LevelZeroIsStoredBlocksAndDefaultIsFive) {
    const auto input = sample(70000);
    const auto stored = *Compressor::compress(input, 0);
    EXPECT_EQ(stored[1] >> 6, 0);  // FLEVEL 0: fastest
    EXPECT_EQ(stored[2] & 0x06, 0);  // first block: BTYPE 00, stored
    // Stored blocks copy the input as it is, so their headers and the zlib wrapper make the result
    // larger.
    EXPECT_GT(stored.size(), input.size());
    EXPECT_EQ(*Compressor::compress(input), *Compressor::compress(input, 5));
    // Empty input still makes a complete stream, which inflates to nothing.
    EXPECT_EQ(zlibUncompress(*Compressor::compress(Bytes{}, 9), 0), Bytes{});
}

TEST(Compressor, DecompressAcceptsGzip) {
    const auto input = sample(5000);
    z_stream s{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper, which compress itself never
    // does.
    ASSERT_EQ(deflateInit2(&s, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes gz(deflateBound(&s, input.size()) + 32);
    s.next_in = const_cast<Bytef*>(input.data());
    s.avail_in = static_cast<uInt>(input.size());
    s.next_out = gz.data();
    s.avail_out = static_cast<uInt>(gz.size());
    // All input and enough room are given at once, so a single call must reach the end of the
    // stream.
    ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    gz.resize(s.total_out);
    deflateEnd(&s);
    EXPECT_EQ(Compressor::decompress(gz), input);
}

TEST(Compressor, FailuresAreLoggedAndAnswerAbsent) {
    ovicraft::testing::LogCapture log;

    const auto input = sample(3000);
    auto damaged = *Compressor::compress(input, 9);
    damaged[damaged.size() / 2] ^= 0xFF;
    // The first ten bytes lie before the flipped one, so this stream is only cut short, and it
    // fails for its length, not for bad data.
    const auto truncated = Bytes(damaged.begin(), damaged.begin() + 10);
    EXPECT_EQ(Compressor::compress(input, 11), std::nullopt);
    // The first two bytes fail the zlib header check, as 0x0102 is 258 and not a multiple of 31,
    // and they are not the gzip mark either.
    EXPECT_EQ(Compressor::decompress(Bytes{1, 2, 3, 4}), std::nullopt);
    EXPECT_EQ(Compressor::decompress(truncated), std::nullopt);

    const auto errors = log.messages("error");
    // The exact list also proves that each failure is logged once and in order.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Failed to compress byte array zlib error -2",  // Z_STREAM_ERROR: no such level
                          "Failed to decompress byte array incorrect header check",
                          "Failed to decompress byte array unexpected end of compressed data",
                      }));
    EXPECT_THROW(Compressor::decompressThrowing(truncated), IOException);
    EXPECT_THROW(Compressor::decompressThrowing(damaged), IOException);
}

TEST(Compressor, OutputLimitStopsADecompressionBomb) {
    const Bytes zeros(10 * 1024 * 1024, 0);
    const auto bomb = *Compressor::compress(zeros, 9);
    ASSERT_LT(bomb.size(), 20000u);
    EXPECT_THROW(Compressor::decompressThrowing(bomb, 1024 * 1024), IOException);
    // The limit is inclusive: output of exactly that size passes.
    EXPECT_EQ(Compressor::decompressThrowing(bomb, zeros.size()).size(), zeros.size());
}

TEST(Compressor, StreamingHandsOverBoundedPiecesOfTheWholeOutput) {
    // 64 MiB of zeros from a stream of 64 KiB: never held whole.
    constexpr std::uint64_t SIZE = 64ull * 1024 * 1024;
    z_stream s{};
    ASSERT_EQ(deflateInit(&s, 9), Z_OK);
    const Bytes zeros(4 * 1024 * 1024, 0);
    // The bound is taken for the full 64 MiB, so the output buffer is set once and never needs
    // refilling in the loop.
    Bytes bomb(deflateBound(&s, SIZE));
    s.next_out = bomb.data();
    s.avail_out = static_cast<uInt>(bomb.size());
    // The same 4 MiB of zeros is fed sixteen times. Only the last round, at 60 MiB, finishes the
    // stream, and so only it expects Z_STREAM_END.
    for (std::uint64_t fed = 0; fed < SIZE; fed += zeros.size()) {
        s.next_in = const_cast<Bytef*>(zeros.data());
        s.avail_in = static_cast<uInt>(zeros.size());
        ASSERT_EQ(deflate(&s, fed + zeros.size() < SIZE ? Z_NO_FLUSH : Z_FINISH),
                  fed + zeros.size() < SIZE ? Z_OK : Z_STREAM_END);
    }
    bomb.resize(s.total_out);
    deflateEnd(&s);
    ASSERT_LT(bomb.size(), 100000u);

    std::uint64_t total = 0;
    std::size_t largest = 0;
    bool allZero = true;
    EXPECT_EQ(Compressor::decompressStreaming(bomb,
                                              [&](ByteSpan piece) {
                                                  total += piece.size();
                                                  largest = std::max(largest, piece.size());
                                                  for (const auto b : piece) allZero = allZero && b == 0;
                                              }),
              SIZE);
    EXPECT_EQ(total, SIZE);
    // Equality shows that full pieces do occur, not merely that none is too large.
    EXPECT_EQ(largest, Compressor::INFLATE_PIECE_SIZE);
    EXPECT_TRUE(allZero);

    // The limit stops it before a piece past it is handed over.
    total = 0;
    EXPECT_THROW(Compressor::decompressStreaming(bomb, [&](ByteSpan piece) { total += piece.size(); }, 1000000),
                 IOException);
    // Fifteen full pieces make 983040 bytes and a sixteenth would make 1048576, past the limit.
    // The test asks only for the upper bound, since the exact sum depends on how the pieces fall.
    EXPECT_LE(total, 1000000u);

    // A failing sink ends the inflation with its own failure.
    EXPECT_THROW(Compressor::decompressStreaming(bomb, [](ByteSpan) { throw std::runtime_error("full"); }),
                 std::runtime_error);
}

// Input handed over in pieces as a file is read: every cut of the stream, however small,
// must come out the same, and input that stops short must fail rather than end quietly.
TEST(Compressor, StreamingTakesItsInputInPieces) {
    const auto input = sample(300000);
    const auto stream = *Compressor::compress(input, 1);
    // The stream must be longer than 64 KiB, or the piece size of 65536 below would not cut it at
    // all.
    ASSERT_GT(stream.size(), Compressor::INFLATE_PIECE_SIZE);
    // The span is taken by value and shortened by the input callback, so each call starts from the
    // whole stream. Once it is used up, the callback returns an empty piece, which marks the end.
    const auto inflateInPieces = [](ByteSpan whole, std::size_t pieceSize) {
        Bytes out;
        const auto count = Compressor::decompressStreaming(
            [&]() {
                const auto piece = whole.first(std::min(whole.size(), pieceSize));
                whole = whole.subspan(piece.size());
                return piece;
            },
            [&](ByteSpan piece) { out.insert(out.end(), piece.begin(), piece.end()); });
        EXPECT_EQ(count, out.size());
        return out;
    };
    // Pieces of one byte cut even the two-byte header and the checksum apart; the last size gives
    // the stream in one go.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{65536}, stream.size()}) {
        EXPECT_EQ(inflateInPieces(stream, pieceSize), input) << pieceSize;
    }
    // Bytes after the end of the stream are left alone.
    auto withTrailer = stream;
    withTrailer.resize(stream.size() + 5, 'x');
    EXPECT_EQ(inflateInPieces(withTrailer, 1000), input);

    // The cuts leave nothing, half a header, half the stream, and all but the last byte of the
    // checksum. In the last case the whole output may already have been handed over, yet the call
    // must still fail.
    for (const std::size_t kept : {std::size_t{0}, std::size_t{1}, stream.size() / 2, stream.size() - 1}) {
        try {
            inflateInPieces(ByteSpan(stream).first(kept), 1000);
            // Reached only when the cut stream was wrongly accepted.
            ADD_FAILURE() << kept;
        } catch (const IOException& failure) {
            EXPECT_STREQ(failure.what(), "unexpected end of compressed data") << kept;
        }
    }
}

}  // namespace
}  // namespace ovicraft::bytes
