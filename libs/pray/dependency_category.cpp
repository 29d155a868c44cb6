/*
 * Maps dependency category numbers to folder names, checks which numbers may be declared, and
 * derives a category from a file's extension through a fixed table.
 */
#include "pray/dependency_category.hpp"

#include <array>
#include <utility>

#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::pray {

namespace {

// The position is the category number, so the order must match the constants in
// DependencyCategory.
constexpr std::array<std::string_view, 12> NAMES{
    "Main",    "Sounds",      "Images",    "Genetics", "Body Data", "Overlay",
    "Backgrounds", "Catalogue", "Bootstrap", "Worlds",   "Creatures", "Pray Files",
};

// Keys must be lower case and without a dot, because the lookup lowers the extension before
// comparing: "WAV" finds "wav" and gives 1.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 12> BY_EXTENSION{{
    {"wav", DependencyCategory::SOUNDS},
    {"mng", DependencyCategory::SOUNDS},
    {"ming", DependencyCategory::SOUNDS},
    {"c16", DependencyCategory::IMAGES},
    {"s16", DependencyCategory::IMAGES},
    {"gen", DependencyCategory::GENETICS},
    {"gno", DependencyCategory::GENETICS},
    {"att", DependencyCategory::BODY_DATA},
    {"back", DependencyCategory::BACKGROUNDS},
    {"blk", DependencyCategory::BACKGROUNDS},
    {"catalogue", DependencyCategory::CATALOGUE},
    {"creature", DependencyCategory::CREATURES},
}};

}  // namespace

std::optional<std::string_view> dependencyCategoryName(std::int64_t category) {
    // The range is checked in 64 bits before the cast, so a negative number cannot become a large
    // index.
    if (category < 0 || category >= static_cast<std::int64_t>(NAMES.size())) return std::nullopt;
    return NAMES[static_cast<std::size_t>(category)];
}

bool isValidDependencyCategory(std::int64_t category) {
    // Numbers 8, 9 and 11 have folder names but are rejected here.
    return (category >= DependencyCategory::MAIN && category <= DependencyCategory::CATALOGUE) ||
           category == DependencyCategory::CREATURES;
}

std::optional<std::int32_t> bestDependencyCategoryForFile(std::string_view fileName) {
    const auto extension = paths::PathUtil::getExtension(fileName);
    if (!extension) return std::nullopt;
    const auto lower = text::toLowerAscii(*extension);
    for (const auto& [known, category] : BY_EXTENSION) {
        if (lower == known) return category;
    }
    return std::nullopt;
}

}  // namespace ovicraft::pray
