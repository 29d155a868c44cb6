#pragma once

#include <cstdint>

#include "bytes/bytes.hpp"

namespace ovicraft::host {

// The first bytes of a file and the size of the whole, so that a format can be judged from
// its header and tables without taking in a file that claims to be huge.
struct FileHead {
    bytes::Bytes bytes;
    std::uint64_t size = 0;
};

}  // namespace ovicraft::host
