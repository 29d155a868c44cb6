/*
 * Turns a release number into three 32-bit parts and back; the parser consumes the text from the
 * front, one part per round, and gives up at the first character that does not fit.
 */
#include "desktop/update/release_version.hpp"

namespace ovicraft::desktop::update {

namespace {

// Nine digits always fit in 32 bits.
constexpr std::size_t MAX_DIGITS = 9;

}  // namespace

std::string ReleaseVersion::text() const {
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text) {
    ReleaseVersion version;
    for (std::size_t index = 0; index < version.parts.size(); ++index) {
        if (index > 0) {
            if (text.empty() || text.front() != '.') return std::nullopt;
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        std::uint32_t value = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            // A tenth digit is refused before it is added, so the value stays at or below
            // 999999999 and cannot overflow.
            if (digits == MAX_DIGITS) return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(text[digits] - '0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        version.parts[index] = value;
        text.remove_prefix(digits);
    }
    // "1.2.3-rc" fails here, with "-rc" left over.
    if (!text.empty()) return std::nullopt;
    return version;
}

}  // namespace ovicraft::desktop::update
