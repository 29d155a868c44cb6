#pragma once

#include "errors/exception.hpp"

namespace ovicraft::desktop::update {

// Any failure of the update check: the manifest, the transport, the signature or the
// installation. The message is the text the user or the log sees.
class UpdateException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ovicraft::desktop::update
