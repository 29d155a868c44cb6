/*
 * Compares PRAY data by content, so separately built blocks can match.
 */
#include "pray/pray_data.hpp"

#include <algorithm>

namespace ovicraft::pray {

bool PrayData::operator==(const PrayData& other) const {
    const auto sameBlock = [](const std::shared_ptr<const PrayBlock>& a, const std::shared_ptr<const PrayBlock>& b) {
        // Two null pointers match, one null does not, and dereferencing below needs both set.
        if (!a || !b) return a == b;
        return a->equals(*b);
    };
    return language == other.language && inlineFiles == other.inlineFiles &&
           std::equal(blocks.begin(), blocks.end(), other.blocks.begin(), other.blocks.end(), sameBlock);
}

}  // namespace ovicraft::pray
