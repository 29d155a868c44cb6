// Writing an egg of 240 attached files (24 MiB) from the in-memory layer, beside the
// floor: the same bytes copied once into one buffer of the file's size.
#include <benchmark/benchmark.h>

#include <iostream>
#include <random>

#include "compile/pray_compiler.hpp"
#include "compile/relative_file_system.hpp"
#include "host/headless_host.hpp"
#include "pray/block_with_tags.hpp"
#include "pray/pray_block_writer.hpp"
#include "pray/pray_data_builder.hpp"
#include "pray/pray_file_writer.hpp"
#include "vfs/file_system_with_input_files.hpp"
#include "vfs/unscoped_file_system.hpp"

namespace {

using namespace ovicraft;

constexpr int FILES = 240;
constexpr std::size_t FILE_SIZE = 105 * 1024;  // 240 of them: 24.6 MiB

struct Egg {
    std::ostringstream diagnostics;
    host::HeadlessHost host{host::HostFolders{"/nonexistent/config", "/nonexistent/resources", "/nonexistent/logs"},
                            diagnostics};
    vfs::FileSystemWithInputFiles overlay{std::make_shared<vfs::UnscopedFileSystem>(host)};
    std::vector<std::string> names;
    pray::PrayData data;

    Egg() {
        std::mt19937 random(11);
        pray::PrayDataBuilder builder;
        auto block = builder.tagBlock("EGGS", "Benchmark Norn");
        block.withIntTag("Agent Type", 0).withStringTag("Genetics File", "norn");
        for (int k = 0; k < FILES; ++k) {
            // Compressible like sprite data: runs with noise.
            bytes::Bytes content(FILE_SIZE);
            for (std::size_t i = 0; i < content.size(); ++i) {
                content[i] = static_cast<std::uint8_t>((i / 64) % 17 + random() % 4);
            }
            names.push_back("part" + std::to_string(k) + ".c16");
            overlay.set(names.back(), std::move(content));
            block.withAttachment(names.back());
        }
        data = block.build().build();
    }
};

Egg& egg() {
    static Egg instance;
    return instance;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FILES *
                            static_cast<std::int64_t>(FILE_SIZE));
}

void BM_CopyFloor(benchmark::State& state) {
    auto& e = egg();
    std::vector<std::shared_ptr<const bytes::Bytes>> contents;
    for (const auto& name : e.names) contents.push_back(e.overlay.readShared(name));
    std::size_t total = 0;
    for (const auto& content : contents) total += content->size();
    for (auto _ : state) {
        bytes::Bytes out;
        out.reserve(total);
        for (const auto& content : contents) out.insert(out.end(), content->begin(), content->end());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMillisecond);

// The same copy with each file at its offset in the agent file (behind a 144-byte
// header), which is what the layout asks of any writer.
void BM_CopyFloorAtFileOffsets(benchmark::State& state) {
    auto& e = egg();
    std::vector<std::shared_ptr<const bytes::Bytes>> contents;
    for (const auto& name : e.names) contents.push_back(e.overlay.readShared(name));
    std::size_t total = 0;
    for (const auto& content : contents) total += 144 + content->size();
    const bytes::Bytes header(144, 0);
    for (auto _ : state) {
        bytes::Bytes out;
        out.reserve(total);
        for (const auto& content : contents) {
            out.insert(out.end(), header.begin(), header.end());
            out.insert(out.end(), content->begin(), content->end());
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(BM_CopyFloorAtFileOffsets)->Unit(benchmark::kMillisecond);

void BM_WriteEgg(benchmark::State& state) {
    auto& e = egg();
    compile::RelativeFileSystem files(e.overlay, "/", false);
    const auto attachments = files.attachments();
    const std::optional<int> level =
        state.range(0) < 0 ? std::nullopt : std::optional<int>(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        const auto out = pray::writePrayData({}, attachments, e.data, level);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    setBytes(state);
}
BENCHMARK(BM_WriteEgg)->Arg(-1)->Arg(9)->ArgName("level")->Unit(benchmark::kMillisecond);

// The EGGS block alone: 482 tags taken from the block, ordered and encoded.
void BM_EggTagBlock(benchmark::State& state) {
    const auto& block = dynamic_cast<const pray::BlockWithTags&>(*egg().data.blocks.at(0));
    for (auto _ : state) {
        const auto out = pray::tagBlockData(*block.sharedTags(), false);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EggTagBlock)->Unit(benchmark::kMicrosecond);

// The whole compile the egg pipeline runs: validation (an existence check per file) and writing.
void BM_CompileEgg(benchmark::State& state) {
    auto& e = egg();
    const compile::PrayCompilerTaskImpl options{.validate = true, .inputFile = "/dummy.cos"};
    for (auto _ : state) {
        const auto out = compile::compilePrayFileToBytes({}, e.overlay, options, false, e.data);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state);
}
BENCHMARK(BM_CompileEgg)->Unit(benchmark::kMillisecond);

// Listing the attachments of an egg of many files, as a project of thousands of sprite folders
// gives: each is added once, so the time should grow with the count, not its square.
void BM_ListManyAttachments(benchmark::State& state) {
    std::vector<std::string> names;
    for (std::int64_t k = 0; k < state.range(0); ++k) names.push_back("/p/d" + std::to_string(k) + "/a04z.c16");
    for (auto _ : state) {
        pray::PrayDataBuilder builder;
        for (const auto& name : names) builder.withInlineFile(name);
        benchmark::DoNotOptimize(builder.build().inlineFiles.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListManyAttachments)->Arg(2000)->Arg(20000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
