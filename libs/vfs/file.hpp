#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::vfs {

// A file held by the application rather than read from disk.
class File {
public:
    virtual ~File() = default;

    virtual const std::string& name() const = 0;  // without directory
    virtual const std::optional<std::string>& mimeType() const = 0;
    // The whole content. In-memory files hand out the array they hold, not a copy.
    virtual std::shared_ptr<const bytes::Bytes> read() = 0;
    // Frees the content; later reads fail.
    virtual void dispose() = 0;
};

// A file whose content lives in memory until it is disposed. Safe for concurrent use.
class MemoryFile : public File {
public:
    std::shared_ptr<const bytes::Bytes> read() override;
    void dispose() override;
    bool disposed() const;

    // The name's extension, worked out once.
    const std::optional<std::string>& extension() const;
    // Lower-case hexadecimal MD5 of the content, worked out once and kept until disposal.
    std::string md5();

protected:
    virtual std::shared_ptr<const bytes::Bytes> content() const = 0;
    virtual void freeContent() = 0;
    virtual std::string className() const = 0;

private:
    mutable std::mutex mutex_;
    bool disposed_ = false;
    mutable std::once_flag extensionOnce_;
    mutable std::optional<std::string> extension_;
    std::optional<std::string> md5_;
};

// An in-memory file made from bytes.
class BinaryFile final : public MemoryFile {
public:
    // Throws IOException for absent data.
    BinaryFile(std::string name, std::shared_ptr<const bytes::Bytes> bytes, std::optional<std::string> mimeType = {});
    BinaryFile(std::string name, bytes::Bytes bytes, std::optional<std::string> mimeType = {});

    const std::string& name() const override { return name_; }
    const std::optional<std::string>& mimeType() const override { return mimeType_; }

    // Same name, content and mime type.
    bool operator==(const BinaryFile& other) const;

protected:
    std::shared_ptr<const bytes::Bytes> content() const override;
    void freeContent() override;
    std::string className() const override { return "BinaryFile"; }

private:
    std::string name_;
    std::optional<std::string> mimeType_;
    mutable std::mutex contentMutex_;
    std::shared_ptr<const bytes::Bytes> bytes_;
};

class FileSystem;

// A file written to disk and kept in the file list by name only: its content is read from
// the disk whenever it is asked for, so that no second copy of it is held.
class WrittenFile final : public MemoryFile {
public:
    WrittenFile(std::string name, std::shared_ptr<FileSystem> disk, std::string path);

    const std::string& name() const override { return name_; }
    const std::optional<std::string>& mimeType() const override { return mimeType_; }

protected:
    std::shared_ptr<const bytes::Bytes> content() const override;
    void freeContent() override {}
    std::string className() const override { return "WrittenFile"; }

private:
    std::string name_;
    std::optional<std::string> mimeType_;
    std::shared_ptr<FileSystem> disk_;
    std::string path_;
};

// Lower-case hexadecimal MD5 of bytes.
std::string md5Hex(bytes::ByteSpan bytes);

}  // namespace ovicraft::vfs
