#pragma once

namespace ovicraft::host {

// A standard stream that was closed would hand its number to the next file opened, and what
// is printed would land in that file (an output, say). Each closed one is held by /dev/null,
// opened read-only so that writing to it still fails and is reported. Called first in main.
void holdClosedStandardStreams();

}  // namespace ovicraft::host
