#pragma once

#include "errors/exception.hpp"

namespace ovicraft::cob {

// A COB file that cannot be read: cut short, or a field that cannot hold what it says.
class CobException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ovicraft::cob
