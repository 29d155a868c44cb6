#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::desktop::update {

// A release number "major.minor.patch"; versions compare component by component as numbers,
// so 0.10.0 is newer than 0.9.9.
struct ReleaseVersion {
    std::array<std::uint32_t, 3> parts{};
    auto operator<=>(const ReleaseVersion&) const = default;
    std::string text() const;
};

// Three dot-separated runs of at most 9 decimal digits, nothing else; absent otherwise.
std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text);

}  // namespace ovicraft::desktop::update
