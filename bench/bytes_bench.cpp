// Byte streams and compression on a 16 MiB buffer, each beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/compressor.hpp"
#include "bytes/windows_1252.hpp"

namespace {

using ovicraft::bytes::ByteStreamReaderEx;
using ovicraft::bytes::ByteStreamWriterEx;
using ovicraft::bytes::Bytes;

// Measures throughput of the byte stream reader and writer, the Windows-1252 encoder and the
// compressor, with memcpy as the yardstick. Apart from the UInt32 writer and the encoder, the
// cases share one generated input, built on first request and before the timed loop, so making it
// is not measured. Each case reports the bytes it handled, which makes their speeds comparable.
constexpr std::size_t BUFFER = 16 * 1024 * 1024;
// Must divide BUFFER evenly (here into 4,096 blocks): BM_WriteBlocks passes a full block at every
// step and would read past the end if the last were shorter.
constexpr std::size_t BLOCK = 4096;

const Bytes& buffer() {
    static const Bytes data = [] {
        Bytes d(BUFFER);
        // The fixed seed gives the same bytes in every run. Each stretch of 64 bytes shares a base
        // from 0 to 16, plus noise from 0 to 3: byte 1,100 has base 1100 / 64 % 17 = 0, and no
        // value exceeds 19.
        std::mt19937 random(7);
        // Compressible like sprite data: runs with noise.
        for (std::size_t k = 0; k < d.size(); ++k) d[k] = static_cast<std::uint8_t>((k / 64) % 17 + (random() % 4));
        return d;
    }();
    return data;
}

// Call this after the timed loop, when iterations() gives the full count.
void setBytes(benchmark::State& state, std::size_t perIteration) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * perIteration));
}

void BM_Memcpy(benchmark::State& state) {
    const auto& in = buffer();
    Bytes out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, in.size());
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_ReadBlocks(benchmark::State& state) {
    const auto& in = buffer();
    for (auto _ : state) {
        auto reader = ByteStreamReaderEx::view(in);
        std::size_t total = 0;
        while (reader.hasBytes(BLOCK)) {
            const auto block = reader.bytes(BLOCK);
            total += block[0];
        }
        benchmark::DoNotOptimize(total);
    }
    setBytes(state, in.size());
}
BENCHMARK(BM_ReadBlocks)->Unit(benchmark::kMillisecond);

void BM_ReadUInt8(benchmark::State& state) {
    const auto& in = buffer();
    for (auto _ : state) {
        auto reader = ByteStreamReaderEx::view(in);
        // Cannot overflow: 16,777,216 bytes of at most 19 sum to under 319 million.
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < in.size(); ++k) sum += reader.uInt8();
        benchmark::DoNotOptimize(sum);
    }
    setBytes(state, in.size());
}
BENCHMARK(BM_ReadUInt8)->Unit(benchmark::kMillisecond);

void BM_WriteBlocks(benchmark::State& state) {
    const auto& in = buffer();
    for (auto _ : state) {
        ByteStreamWriterEx writer(1000, 1000);
        for (std::size_t at = 0; at < in.size(); at += BLOCK) writer.write({in.data() + at, BLOCK});
        benchmark::DoNotOptimize(writer.view().data());
    }
    setBytes(state, in.size());
}
BENCHMARK(BM_WriteBlocks)->Unit(benchmark::kMillisecond);

void BM_WriteUInt32(benchmark::State& state) {
    for (auto _ : state) {
        ByteStreamWriterEx writer(1000, 1000);
        for (std::size_t k = 0; k < BUFFER / 4; ++k) writer.writeUInt32(static_cast<std::int64_t>(k));
        benchmark::DoNotOptimize(writer.view().data());
    }
    setBytes(state, BUFFER);
}
BENCHMARK(BM_WriteUInt32)->Unit(benchmark::kMillisecond);

void BM_EncodeWindows1252(benchmark::State& state) {
    // 1 MiB of text with accented letters and a euro sign in every line.
    std::string text;
    while (text.size() < 1024 * 1024) text += "Caf\u00e9 na\u00efve \u20ac breed a04a.c16 \u00c5ngstr\u00f6m\n";
    // A line is 43 bytes in UTF-8, and 1,048,572 is 24,385 lines plus 17 bytes, so the cut falls
    // just after the space behind a euro sign and splits no character.
    text.resize(1024 * 1024 - 4);
    for (auto _ : state) {
        auto out = ovicraft::bytes::encodeWindowsCP1252(text);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, text.size());
}
BENCHMARK(BM_EncodeWindows1252)->Unit(benchmark::kMillisecond);

void BM_Compress(benchmark::State& state) {
    const auto& in = buffer();
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto out = ovicraft::bytes::Compressor::compress(in, level);
        benchmark::DoNotOptimize(out->data());
    }
    // Counts the input, so levels compare by bytes consumed, whatever size they produce.
    setBytes(state, in.size());
}
BENCHMARK(BM_Compress)->Arg(0)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
