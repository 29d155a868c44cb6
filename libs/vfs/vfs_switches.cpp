/*
 * Gives the process-wide switch its storage, strict from constant initialisation onwards.
 */
#include "vfs/vfs_switches.hpp"

namespace ovicraft::vfs {

std::atomic<bool> VfsSwitches::pathsMustBeAbsolute{true};

}  // namespace ovicraft::vfs
