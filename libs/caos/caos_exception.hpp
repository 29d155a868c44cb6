#pragma once

#include "errors/exception.hpp"

namespace ovicraft::caos {

// A CAOS script that cannot be read at all (too large), or formatted (it does not lex).
class CaosException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ovicraft::caos
