/*
 * Wraps zlib's deflate and inflate for whole arrays and for streams. The compressing side works in
 * one buffer sized in advance. The inflating calls all end in one loop, the last
 * decompressStreaming, which pulls input from a callback and pushes output to a sink. Failures
 * travel as IOException inside, and only compress and decompress turn them into a logged, absent
 * answer.
 */
#include "bytes/compressor.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "bytes/io_exception.hpp"
#include "log/log.hpp"

namespace ovicraft::bytes {

namespace {

constexpr int WINDOW_BITS = 15;
constexpr int MEMORY_LEVEL = 8;
// Added to the window bits, asks inflate to detect a zlib or gzip header.
constexpr int DETECT_WRAPPER = 32;
// zlib counts in uInt; feed it in slices that always fit.
constexpr std::size_t SLICE = std::numeric_limits<uInt>::max() / 2;

std::string zlibMessage(const z_stream& stream, int code) {
    // zlib leaves the message null for some failures, such as a refused level, so the bare code is
    // reported then, as in "zlib error -2".
    if (stream.msg != nullptr) return stream.msg;
    return "zlib error " + std::to_string(code);
}

Bytes deflateAll(ByteSpan input, int level) {
    z_stream stream{};
    int code = deflateInit2(&stream, level, Z_DEFLATED, WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) throw IOException(zlibMessage(stream, code));

    // The bound covers the worst case for this input, so the buffer never has to grow; resize cuts
    // it to the real length at the end.
    Bytes out(deflateBound(&stream, static_cast<uLong>(input.size())));
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.next_out = out.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = out.size();
    do {
        const auto inSlice = std::min(inLeft, SLICE);
        const auto outSlice = std::min(outLeft, SLICE);
        stream.avail_in = static_cast<uInt>(inSlice);
        stream.avail_out = static_cast<uInt>(outSlice);
        // Z_FINISH goes only with the slice that holds all the remaining input. If that call
        // leaves input over, inLeft still equals the next slice, so Z_FINISH is repeated, as zlib
        // requires once it has been given.
        code = deflate(&stream, inLeft == inSlice ? Z_FINISH : Z_NO_FLUSH);
        // avail_in and avail_out now hold what zlib left unused, so the difference is what this
        // round consumed or produced.
        inLeft -= inSlice - stream.avail_in;
        outLeft -= outSlice - stream.avail_out;
    } while (code == Z_OK || (code == Z_BUF_ERROR && outLeft > 0));
    const auto written = out.size() - outLeft;
    deflateEnd(&stream);
    if (code != Z_STREAM_END) throw IOException(zlibMessage(stream, code));
    out.resize(written);
    return out;
}

}  // namespace

std::optional<Bytes> Compressor::compress(ByteSpan bytes, std::optional<int> level) {
    // Only IOException becomes an absent answer; a std::bad_alloc from the output vector still
    // reaches the caller.
    try {
        return deflateAll(bytes, level.value_or(DEFAULT_LEVEL));
    } catch (const IOException& failure) {
        log::Log::e(std::string("Failed to compress byte array ") + failure.what());
        return std::nullopt;
    }
}

std::optional<Bytes> Compressor::decompress(ByteSpan bytes) {
    try {
        return decompressThrowing(bytes);
    } catch (const IOException& failure) {
        log::Log::e(std::string("Failed to decompress byte array ") + failure.what());
        return std::nullopt;
    }
}

Bytes Compressor::decompressThrowing(ByteSpan input, std::optional<std::size_t> maxOutput) {
    Bytes out;
    decompressStreaming(input, [&](ByteSpan piece) { out.insert(out.end(), piece.begin(), piece.end()); },
                        maxOutput);
    return out;
}

std::uint64_t Compressor::decompressStreaming(ByteSpan input, const std::function<void(ByteSpan piece)>& sink,
                                              std::optional<std::uint64_t> maxOutput) {
    // The first call hands over the whole span and leaves an empty one behind, so the second call
    // reports the end of input.
    return decompressStreaming([&input]() { return std::exchange(input, ByteSpan()); }, sink, maxOutput);
}

std::uint64_t Compressor::decompressStreaming(const std::function<ByteSpan()>& input,
                                              const std::function<void(ByteSpan piece)>& sink,
                                              std::optional<std::uint64_t> maxOutput) {
    // Ends the inflation however the loop is left, a failing sink included.
    struct Inflation {
        // Zeroed fields select zlib's default allocators.
        z_stream stream{};
        ~Inflation() { inflateEnd(&stream); }
    } inflation;
    auto& stream = inflation.stream;
    int code = inflateInit2(&stream, WINDOW_BITS + DETECT_WRAPPER);
    if (code != Z_OK) throw IOException(zlibMessage(stream, code));

    const std::uint64_t limit = maxOutput.value_or(std::numeric_limits<std::uint64_t>::max());
    std::uint64_t total = 0;
    ByteSpan pending;
    bool inputEnded = false;
    std::uint8_t piece[INFLATE_PIECE_SIZE];
    for (;;) {
        // New input is set only once zlib has used up the last slice. A piece longer than SLICE
        // stays in pending and is fed on before the callback is asked again, and after an empty
        // answer it is not asked any more.
        if (stream.avail_in == 0 && !inputEnded) {
            if (pending.empty()) pending = input();
            inputEnded = pending.empty();
            const auto slice = pending.first(std::min(pending.size(), SLICE));
            pending = pending.subspan(slice.size());
            stream.next_in = const_cast<Bytef*>(slice.data());
            stream.avail_in = static_cast<uInt>(slice.size());
        }
        stream.next_out = piece;
        stream.avail_out = sizeof piece;
        code = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof piece - stream.avail_out;
        // Since total never passes limit, the subtraction cannot wrap, while total + produced
        // could. The check comes before the sink call, so the sink never receives more than limit
        // bytes in sum.
        if (produced > limit - total) {
            throw IOException("inflated data is larger than " + std::to_string(limit) + " bytes");
        }
        if (produced > 0) sink(ByteSpan(piece, produced));
        total += produced;
        if (code == Z_STREAM_END) return total;
        if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR) {
            throw IOException(zlibMessage(stream, code));
        }
        // Out of input is only an end once no more is coming; until then it asks for the next piece.
        const bool starved = stream.avail_in == 0 && !inputEnded;
        // Z_BUF_ERROR while starved only means that the next piece is needed. After the end of
        // input the loop goes on as long as output still comes, because zlib may hold some back.
        if ((code == Z_BUF_ERROR && !starved) || (produced == 0 && inputEnded)) {
            throw IOException("unexpected end of compressed data");
        }
    }
}

}  // namespace ovicraft::bytes
