/*
 * Implements files that the application hands around by name, with their content either held in
 * memory or fetched from disk. MemoryFile keeps the shared rules: the disposed flag, the cached
 * digest and the cached extension. Its subclasses supply the bytes through content() and release
 * them through freeContent(). Both are called with the base class's mutex released, so a slow disk
 * read does not block other callers.
 */
#include "vfs/file.hpp"

#include <openssl/evp.h>

#include "bytes/io_exception.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "text/hex_text.hpp"
#include "vfs/file_system.hpp"
#include "vfs/vfs_exceptions.hpp"

namespace ovicraft::vfs {

std::string md5Hex(bytes::ByteSpan bytes) {
    // Sized for the largest digest the library supports; length then tells how many bytes were
    // really written, 16 for MD5.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw IOException("MD5 digest failed");
    }
    return text::hexOf(std::span(digest, length));
}

std::shared_ptr<const bytes::Bytes> MemoryFile::read() {
    {
        std::lock_guard lock(mutex_);
        if (disposed_) throw FileDisposedException(name());
    }
    auto held = content();
    // dispose() may run between the check above and content(), in which case a BinaryFile hands
    // back null.
    if (!held) throw FileDisposedException(name());
    return held;
}

void MemoryFile::dispose() {
    {
        std::lock_guard lock(mutex_);
        // A repeated call ends here, so the content is freed and the disposal logged only once.
        if (disposed_) return;
        disposed_ = true;
        md5_.reset();
    }
    log::Log::tIf(log::LOG_VERBOSE, [&] { return "Disposing " + className() + "[" + name() + "]"; });
    freeContent();
}

bool MemoryFile::disposed() const {
    std::lock_guard lock(mutex_);
    return disposed_;
}

const std::optional<std::string>& MemoryFile::extension() const {
    // The value is written once and not changed afterwards, so the returned reference can be read
    // without a lock.
    std::call_once(extensionOnce_, [this] { extension_ = paths::PathUtil::getExtension(name()); });
    return extension_;
}

std::string MemoryFile::md5() {
    {
        std::lock_guard lock(mutex_);
        if (md5_) return *md5_;
    }
    const auto bytes = read();
    // Hashed without the lock: two threads may both do the work at first.
    auto digest = md5Hex(*bytes);
    std::lock_guard lock(mutex_);
    // A file disposed during the hashing must not get a cached digest again, or later calls would
    // return it instead of failing.
    if (!disposed_) md5_ = digest;
    return digest;
}

BinaryFile::BinaryFile(std::string name, std::shared_ptr<const bytes::Bytes> bytes, std::optional<std::string> mimeType)
    : name_(std::move(name)), mimeType_(std::move(mimeType)), bytes_(std::move(bytes)) {
    // Checks the member because the parameter has been moved from and is null by now.
    if (!bytes_) throw IOException("In memory binary file cannot be created with null data");
}

BinaryFile::BinaryFile(std::string name, bytes::Bytes bytes, std::optional<std::string> mimeType)
    : BinaryFile(std::move(name), std::make_shared<const bytes::Bytes>(std::move(bytes)), std::move(mimeType)) {}

std::shared_ptr<const bytes::Bytes> BinaryFile::content() const {
    std::lock_guard lock(contentMutex_);
    return bytes_;
}

void BinaryFile::freeContent() {
    std::lock_guard lock(contentMutex_);
    // Drops only this file's share; a caller that still holds the pointer from read() keeps the
    // bytes alive.
    bytes_.reset();
}

bool BinaryFile::operator==(const BinaryFile& other) const {
    if (name_ != other.name_ || mimeType_ != other.mimeType_) return false;
    // Each content() call takes and releases its own file's lock, so two locks are never held
    // together and opposite comparisons cannot deadlock.
    const auto mine = content();
    const auto theirs = other.content();
    // With at least one side disposed, the pointers are equal only if both are null.
    if (!mine || !theirs) return mine == theirs;
    return *mine == *theirs;
}

WrittenFile::WrittenFile(std::string name, std::shared_ptr<FileSystem> disk, std::string path)
    : name_(std::move(name)), disk_(std::move(disk)), path_(std::move(path)) {}

std::shared_ptr<const bytes::Bytes> WrittenFile::content() const {
    // Each call reads the file anew, and the bytes live only as long as the caller holds them.
    return std::make_shared<const bytes::Bytes>(disk_->read(path_));
}

}  // namespace ovicraft::vfs
