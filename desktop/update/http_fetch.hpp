#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::desktop::update {

inline constexpr std::size_t MAX_PACKAGE_BYTES = std::size_t{256} << 20;

struct FetchLimits {
    std::size_t maxBytes = 0;
    // Longest wait for a connection or for any piece of the answer.
    std::chrono::seconds timeout{30};
};

// GET of one address that obeys checkUpdateAddress, following at most a few redirections
// that obey it too. Only a 200 answer counts; its body is refused as soon as it is
// announced or grows past `limits.maxBytes`. Any failure is an UpdateException naming the
// address; a stop requested through `stop` ends the transfer with CancelledException.
// Blocks the calling thread: call it from a background task.
bytes::Bytes httpGet(const std::string& address, const FetchLimits& limits, std::stop_token stop);

}  // namespace ovicraft::desktop::update
