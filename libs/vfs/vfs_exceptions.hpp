#pragma once

#include <string>

#include "bytes/io_exception.hpp"

namespace ovicraft::vfs {

// Reading an in-memory file after it was disposed.
class FileDisposedException : public IOException {
public:
    explicit FileDisposedException(const std::string& name) : IOException("File " + name + " was already disposed") {}
};

}  // namespace ovicraft::vfs
