#pragma once

#include <cstdint>

namespace ovicraft::genome {

// The breed a genome is retargeted to: the genus number of the slot's sprite files (0 to 3;
// larger values are accepted) and its breed letter.
struct BreedSlot {
    std::int32_t genus = 0;
    char breed = 'a';

    bool operator==(const BreedSlot&) const = default;
};

}  // namespace ovicraft::genome
