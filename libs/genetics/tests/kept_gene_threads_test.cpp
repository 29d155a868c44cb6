#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "genetics/genome_compiler.hpp"
#include "genetics/genome_parser.hpp"
#include "genetics/tests/genome_fixture.hpp"

namespace ovicraft::genetics {
namespace {

// Parsed genes are decoded the first time they are asked for, and genomes are read from
// several threads at once: every thread must see the one member, decoded once.
TEST(KeptGenes, ThreadsAskingForTheSameGenesAtOnceSeeOneMember) {
    const auto bytes = fixtures::manyGenesGenome(400);
    const auto genome = GenomeParser::parseGenome(bytes);
    constexpr std::size_t THREADS = 4;
    std::vector<std::vector<const GeneBase*>> seen(THREADS);
    std::vector<bytes::Bytes> written(THREADS);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < THREADS; ++t) {
            threads.emplace_back([&, t] {
                const auto copy = genome;
                for (const auto& gene : copy) seen[t].push_back(&gene.base());
                written[t] = GenomeCompiler::compile(copy);
            });
        }
    }
    for (std::size_t t = 1; t < THREADS; ++t) {
        EXPECT_EQ(seen[t], seen[0]);
        EXPECT_EQ(written[t], written[0]);
    }
    EXPECT_EQ(written[0], bytes);
}

}  // namespace
}  // namespace ovicraft::genetics
