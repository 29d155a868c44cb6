#pragma once

#include <string>

#include "errors/exception.hpp"

namespace ovicraft {

// The family of file and stream failures.
class IOException : public Exception {
public:
    using Exception::Exception;
};

class IOReadException : public IOException {
public:
    using IOException::IOException;
};

// A read past the end of a stream.
class NotEnoughBytesException : public IOReadException {
public:
    using IOReadException::IOReadException;
};

class FileNotFoundException : public IOException {
public:
    using IOException::IOException;
};

class NotAFileException : public IOException {
public:
    using IOException::IOException;
};

}  // namespace ovicraft
