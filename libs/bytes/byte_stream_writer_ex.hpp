#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "bytes/bytes.hpp"

namespace ovicraft::bytes {

// A growing little-endian writer. Integer writes take any value and write only its
// low bits (so writeUInt16(-1) writes 0xFF 0xFF).
class ByteStreamWriterEx {
public:
    explicit ByteStreamWriterEx(std::size_t initialCapacity = 1000, std::size_t growthStep = 500);

    void writeUInt8(std::int64_t value);
    void writeUInt8Bool(bool value);
    void writeUInt16(std::int64_t value);
    void writeUInt16BE(std::int64_t value);
    void writeUInt16s(std::span<const std::uint16_t> values);
    void writeUInt16s(std::initializer_list<std::uint16_t> values);
    void writeUInt32(std::int64_t value);
    void writeUInt32BE(std::int64_t value);
    void write(ByteSpan bytes);
    // One byte per UTF-16 code unit, in Windows-1252; no length, no terminator.
    void writeStringWithCreaturesEncoding(std::string_view text);

    std::size_t position() const { return position_; }
    std::size_t size() const { return end_; }
    std::size_t capacity() const { return capacity_; }
    // A copy of everything written.
    Bytes bytes() const;
    // Everything written; the writer's own memory is released at once, and it is left empty
    // with no room.
    Bytes takeBytes();
    // Everything written, without a copy; valid until the next write.
    ByteSpan view() const { return ByteSpan(buffer_.get(), end_); }

private:
    std::uint8_t* reserve(std::size_t n);
    void advance(std::size_t n);

    // malloc'd, so that growing a large buffer is a realloc that need not copy it.
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> buffer_;
    std::size_t capacity_;
    std::size_t step_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
};

}  // namespace ovicraft::bytes
