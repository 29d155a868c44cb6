#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "genetics/genome_exceptions.hpp"

namespace ovicraft::genetics::detail {

// The values of a list that must hold exactly N of them; otherwise GeneFormatException with
// the message `prefix` followed by the count found.
template <std::size_t N, class T>
std::array<T, N> exactly(std::span<const T> values, const std::string& prefix) {
    if (values.size() != N) throw GeneFormatException(prefix + std::to_string(values.size()));
    std::array<T, N> out{};
    std::copy(values.begin(), values.end(), out.begin());
    return out;
}

}  // namespace ovicraft::genetics::detail
