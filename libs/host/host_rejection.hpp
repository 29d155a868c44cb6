#pragma once

#include "errors/exception.hpp"

namespace ovicraft::host {

// A host service refused the call; the message is the error text the caller sees.
class HostRejection : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ovicraft::host
