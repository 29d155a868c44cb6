#pragma once

#include <string>

#include "errors/exception.hpp"

namespace ovicraft::sprites {

// A sprite file that does not follow its format.
class SpriteParserException : public Exception {
public:
    using Exception::Exception;
};

class InvalidSpriteTypeException : public Exception {
public:
    using Exception::Exception;
};

// The writer met data it cannot lay out as a sprite file.
class SpriteCompileException : public Exception {
public:
    using Exception::Exception;
};

// The writer's progress callback asked it to stop. A cancellation, so it stays outside the
// Exception family and is never reported as a failure.
class SpriteCompilerCancelledException : public CancelledException {
public:
    explicit SpriteCompilerCancelledException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace ovicraft::sprites
