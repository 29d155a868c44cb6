/*
 * Gives locked access to a memory reader: each call takes the mutex, then checks for closing under
 * that same lock, so another thread cannot close the stream between check and use.
 */
#include "bytes/byte_stream_reader.hpp"

namespace ovicraft::bytes {

void ByteStreamReader::checkOpen() const {
    if (reader_.closed()) throw IOReadException("Stream already closed in ByteStreamReader");
}

std::shared_ptr<ByteStreamReader> ByteStreamReader::copyOfRange(std::int64_t start, std::int64_t end) {
    // Takes no lock itself, because copyOfBytes locks the mutex and a second lock would deadlock.
    return create(copyOfBytes(start, end));
}

Bytes ByteStreamReader::copyOfBytes(std::int64_t start, std::int64_t end) {
    std::lock_guard lock(mutex_);
    checkOpen();
    return reader_.copyOfBytes(start, end);
}

std::size_t ByteStreamReader::size() {
    std::lock_guard lock(mutex_);
    if (reader_.closed()) throw IOReadException("Cannot get size to already closed stream");
    return reader_.size();
}

std::int64_t ByteStreamReader::position() {
    std::lock_guard lock(mutex_);
    checkOpen();
    return reader_.position();
}

void ByteStreamReader::close() {
    std::lock_guard lock(mutex_);
    reader_.close();
}

}  // namespace ovicraft::bytes
