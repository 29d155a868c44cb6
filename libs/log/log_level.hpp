#pragma once

#include <cstdint>

namespace ovicraft::log {

// The most verbose level that is emitted. INFO and TRACE share a number on purpose.
enum class LogLevel { LOG_2, LOG_1, INFO, TRACE, WARN, ERROR };

constexpr std::int32_t levelNumber(LogLevel level) {
    switch (level) {
        case LogLevel::LOG_2: return 5;
        case LogLevel::LOG_1: return 4;
        case LogLevel::INFO: return 3;
        case LogLevel::TRACE: return 3;
        case LogLevel::WARN: return 2;
        case LogLevel::ERROR: return 1;
    }
    return 0;
}

}  // namespace ovicraft::log
