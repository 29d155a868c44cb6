#pragma once

#include "errors/exception.hpp"

namespace ovicraft::image {

// A picture that cannot be decoded or encoded.
class ImageException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace ovicraft::image
