#include "pray/pray_layout.hpp"

#include <array>

namespace ovicraft::pray {

bool isDataBlockType(std::string_view blockType) {
    static constexpr std::array<std::string_view, 5> DATA_TYPES{"FILE", "PHOT", "GENE", "CREA", "GLST"};
    for (const auto type : DATA_TYPES) {
        if (type == blockType) return true;
    }
    return false;
}

}  // namespace ovicraft::pray
