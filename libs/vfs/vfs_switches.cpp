#include "vfs/vfs_switches.hpp"

namespace ovicraft::vfs {

std::atomic<bool> VfsSwitches::pathsMustBeAbsolute{true};
std::atomic<bool> VfsSwitches::ignoreScope{true};

}  // namespace ovicraft::vfs
