#pragma once

#include "errors/exception.hpp"

namespace ovicraft::pray_source {

// A PRAY source that cannot be read; the message names the source, line and column.
class PraySourceException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ovicraft::pray_source
