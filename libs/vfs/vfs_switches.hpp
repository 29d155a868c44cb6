#pragma once

#include <atomic>

namespace ovicraft::vfs {

// Process-wide switches of the file systems. The application turns the absolute-path
// checks off at start-up; a library user gets the strict defaults.
struct VfsSwitches {
    static std::atomic<bool> pathsMustBeAbsolute;
};

}  // namespace ovicraft::vfs
