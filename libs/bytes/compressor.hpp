#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "bytes/bytes.hpp"

namespace ovicraft::bytes {

namespace Compressor {

inline constexpr int DEFAULT_LEVEL = 5;

// A zlib stream (RFC 1950) of the bytes: 32 KiB window, memory level 8, default
// strategy. Absent, with the failure logged, when zlib refuses (a level outside 0..9).
std::optional<Bytes> compress(ByteSpan bytes, std::optional<int> level = std::nullopt);

// Inflates a zlib or gzip stream (the wrapper is told by its header). Absent, with the
// failure logged, when the stream is damaged.
std::optional<Bytes> decompress(ByteSpan bytes);

// As decompress, but raises IOException. With `maxOutput`, a stream that would inflate
// to more bytes fails instead of exhausting memory.
Bytes decompressThrowing(ByteSpan bytes, std::optional<std::size_t> maxOutput = std::nullopt);

// The largest piece decompressStreaming hands over at once.
inline constexpr std::size_t INFLATE_PIECE_SIZE = 64 * 1024;

// As decompressThrowing, but hands the output to `sink` piece by piece as it is made,
// each piece at most INFLATE_PIECE_SIZE bytes, so that memory stays bounded however
// large the output. Answers the number of bytes inflated. A failure of `sink` ends the
// inflation and propagates.
std::uint64_t decompressStreaming(ByteSpan bytes, const std::function<void(ByteSpan piece)>& sink,
                                  std::optional<std::uint64_t> maxOutput = std::nullopt);

// As decompressStreaming, but the compressed bytes come piece by piece too: `input` is asked
// for the next piece whenever the last one is used up, and answers an empty span at their end.
// Whatever follows the end of the stream is never asked for.
std::uint64_t decompressStreaming(const std::function<ByteSpan()>& input, const std::function<void(ByteSpan piece)>& sink,
                                  std::optional<std::uint64_t> maxOutput = std::nullopt);

}  // namespace Compressor

}  // namespace ovicraft::bytes
