/*
 * Fills "{path}.partial" and renames it over the target only if the stream is still good after
 * closing; on failure the partial file is removed.
 */
#include "build_output/build_output.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace ovicraft::tools {

void writeBuildOutput(const std::string& path, std::string_view content) {
    const std::string partial = path + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes, so the checks below also see a late write error.
    out.close();
    std::error_code error;
    if (out) std::filesystem::rename(partial, path, error);
    if (!out || error) {
        std::filesystem::remove(partial, error);
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace ovicraft::tools
