/*
 * Writes test inputs to disk as seed files, one per call, when the environment names a folder.
 */
#include "support/fuzz_seeds.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ovicraft::testing {

void writeFuzzSeed(std::string_view target, std::string_view name, std::span<const std::uint8_t> bytes) {
    const char* root = std::getenv("OVICRAFT_FUZZ_SEEDS");
    if (root == nullptr || *root == '\0') return;
    const auto folder = std::filesystem::path(root) / target;
    std::filesystem::create_directories(folder);
    // Opening truncates, so a repeated target and name keeps only the last bytes.
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ovicraft::testing
