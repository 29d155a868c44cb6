// Parse, retarget and write of a 5,000-gene version-3 genome holding every gene kind, beside
// the floor: one pass over the same bytes that finds every "gene" marker.
#include <benchmark/benchmark.h>

#include "genetics/gene_constants.hpp"
#include "genetics/genome_compiler.hpp"
#include "genetics/genome_parser.hpp"
#include "genetics/tests/genome_fixture.hpp"
#include "genome/genome_retarget.hpp"

namespace {

using ovicraft::bytes::Bytes;
using namespace ovicraft::genetics;

// Times the genome path from bytes to parsed genes and back to bytes, first as a whole and then in
// parts, against a bare scan of the same input. All cases share one genome, built on first use and
// before any timed loop. Rates are all based on that input's size, even where a case starts from
// parsed genes, so they can be compared directly.
constexpr std::size_t GENE_COUNT = 5000;

const Bytes& genome() {
    static const Bytes bytes = fixtures::manyGenesGenome(GENE_COUNT);
    return bytes;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * genome().size()));
    state.counters["genes"] = static_cast<double>(GENE_COUNT);
    state.counters["bytes"] = static_cast<double>(genome().size());
}

void BM_Floor_FindGeneMarkers(benchmark::State& state) {
    const auto& in = genome();
    for (auto _ : state) {
        std::size_t markers = 0;
        std::uint32_t window = 0;
        for (std::size_t k = 0; k < in.size(); ++k) {
            // Holds the last four bytes, oldest on top; the shift drops the one before them. After
            // 'g', 'e', 'n', 'e' it is 0x67656E65. It is not cleared after a match, so the scan
            // needs no knowledge of where genes begin.
            window = (window << 8) | in[k];
            if (window == GeneConstants::GENE_MARKER) ++markers;
        }
        benchmark::DoNotOptimize(markers);
    }
    setBytes(state);
}
BENCHMARK(BM_Floor_FindGeneMarkers)->Unit(benchmark::kMicrosecond);

void BM_ParseRetargetWrite(benchmark::State& state) {
    const auto& in = genome();
    for (auto _ : state) {
        const auto parsed = GenomeParser::parseGenome(in, ParseMode::Lenient);
        // Keep these arguments the same as in BM_RetargetWrite, or the parts no longer describe
        // this whole.
        auto out = ovicraft::genome::retargetGenome(parsed, 2, {1, 'b'});
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state);
}
BENCHMARK(BM_ParseRetargetWrite)->Unit(benchmark::kMicrosecond);

// The parts, to see where the time goes.
void BM_Parse(benchmark::State& state) {
    const auto& in = genome();
    for (auto _ : state) {
        auto parsed = GenomeParser::parseGenome(in, ParseMode::Lenient);
        benchmark::DoNotOptimize(parsed.genes.data());
    }
    setBytes(state);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);

void BM_RetargetWrite(benchmark::State& state) {
    // Parsed once outside the loop to keep parsing out of the timing. Being const, the same genome
    // can serve every iteration.
    const auto parsed = GenomeParser::parseGenome(genome(), ParseMode::Lenient);
    for (auto _ : state) {
        auto out = ovicraft::genome::retargetGenome(parsed, 2, {1, 'b'});
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state);
}
BENCHMARK(BM_RetargetWrite)->Unit(benchmark::kMicrosecond);

void BM_Write(benchmark::State& state) {
    const auto parsed = GenomeParser::parseGenome(genome(), ParseMode::Lenient);
    for (auto _ : state) {
        // Compiles the genome as parsed, with no retargeting, so this can be set against
        // BM_RetargetWrite.
        auto out = GenomeCompiler::compile(parsed);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state);
}
BENCHMARK(BM_Write)->Unit(benchmark::kMicrosecond);

}  // namespace
