#pragma once

#include "errors/exception.hpp"

namespace ovicraft::agent {

// An agent that cannot be built or unpacked; the message lists every fault, one to a line,
// each naming the source, line and column where it has one.
class AgentBuildException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ovicraft::agent
