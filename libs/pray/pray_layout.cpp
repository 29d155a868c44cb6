/*
 * Decides whether a block's data is read as tags, by an exact match with a fixed list; "agnt" in
 * lower case does not match.
 */
#include "pray/pray_layout.hpp"

#include <array>

namespace ovicraft::pray {

bool holdsTags(std::string_view blockType) {
    static constexpr std::array<std::string_view, 8> TAG_TYPES{"AGNT", "DSAG", "LIVE", "EGGS",
                                                               "EXPC", "DSEX", "SFAM", "DFAM"};
    for (const auto type : TAG_TYPES) {
        if (type == blockType) return true;
    }
    return false;
}

}  // namespace ovicraft::pray
