#pragma once

#include <stop_token>

#include "errors/exception.hpp"

namespace ovicraft {

// A cancellation checkpoint: throws CancelledException once a stop was requested.
inline void throwIfCancelled(const std::stop_token& token) {
    if (token.stop_requested()) {
        throw CancelledException();
    }
}

}  // namespace ovicraft
