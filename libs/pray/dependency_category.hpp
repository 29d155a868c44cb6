#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ovicraft::pray {

// The game folders an attached file is installed into, by the number a
// "Dependency Category {n}" tag gives.
namespace DependencyCategory {
inline constexpr std::int32_t MAIN = 0;
inline constexpr std::int32_t SOUNDS = 1;
inline constexpr std::int32_t IMAGES = 2;
inline constexpr std::int32_t GENETICS = 3;
inline constexpr std::int32_t BODY_DATA = 4;
inline constexpr std::int32_t OVERLAY = 5;
inline constexpr std::int32_t BACKGROUNDS = 6;
inline constexpr std::int32_t CATALOGUE = 7;
inline constexpr std::int32_t BOOTSTRAP = 8;
inline constexpr std::int32_t WORLDS = 9;
inline constexpr std::int32_t CREATURES = 10;
inline constexpr std::int32_t PRAY_FILES = 11;
}  // namespace DependencyCategory

// The folder name of a category 0..11 ("Images" for 2); absent for any other number.
std::optional<std::string_view> dependencyCategoryName(std::int64_t category);

// Categories an agent may declare for a dependency: 0 to 7 and 10.
bool isValidDependencyCategory(std::int64_t category);

// The category for a file by its extension, compared in lower case; absent for an
// unknown extension or none.
std::optional<std::int32_t> bestDependencyCategoryForFile(std::string_view fileName);

}  // namespace ovicraft::pray
