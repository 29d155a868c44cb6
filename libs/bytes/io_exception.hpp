/*
 * Defines the exception types for file and stream failures, so that a caller can catch one case or
 * the whole family through IOException. Failures about a path keep that path beside the message,
 * as a separate value.
 */
#pragma once

#include <string>

#include "errors/exception.hpp"

namespace ovicraft {

// The family of file and stream failures.
class IOException : public Exception {
public:
    using Exception::Exception;
};

// Failures while reading; catching this also catches a missing file and a read past the end.
class IOReadException : public IOException {
public:
    using IOException::IOException;
};

// A read past the end of a stream.
class NotEnoughBytesException : public IOReadException {
public:
    using IOReadException::IOReadException;
};

class FileNotFoundException : public IOReadException {
public:
    // The path is copied, not moved, because the message in the same call is built from it and the
    // order of arguments is not fixed.
    explicit FileNotFoundException(std::string file)
        : FileNotFoundException(file, "Failed to locate file: " + file) {}
    // For callers with their own message or an underlying failure to pass on as the cause.
    FileNotFoundException(std::string file, const std::string& message, std::exception_ptr cause = nullptr)
        : IOReadException(message, std::move(cause)), file_(std::move(file)) {}
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

// A failure about one path; `file` is the path as the caller gave it.
class FileException : public IOException {
public:
    FileException(std::string file, const std::string& message, std::exception_ptr cause = nullptr)
        : IOException(message, std::move(cause)), file_(std::move(file)) {}
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

// Still a FileException, so file() gives the path without parsing the message.
class NotAFileException : public FileException {
public:
    explicit NotAFileException(const std::string& file) : FileException(file, "Path \"" + file + "\" is not a file") {}
    NotAFileException(const std::string& file, const std::string& message) : FileException(file, message) {}
};

class PathNotAbsoluteException : public FileException {
public:
    explicit PathNotAbsoluteException(const std::string& path)
        : FileException(path, "Path \"" + path + "\" is not absolute") {}
};

}  // namespace ovicraft
