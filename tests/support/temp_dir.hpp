#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <cstdint>
#include <vector>

namespace ovicraft::testing {

// A fresh folder under the system's temporary directory, removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

    // Writes a file (making its folders) and answers its full path.
    std::filesystem::path write(std::string_view relative, std::string_view content) const;
    std::filesystem::path write(std::string_view relative, const std::vector<std::uint8_t>& content) const;

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file);

}  // namespace ovicraft::testing
