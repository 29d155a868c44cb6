#include "bytes/byte_stream_writer_ex.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "bytes/io_exception.hpp"
#include "bytes/windows_1252.hpp"

namespace ovicraft::bytes {

namespace {

// realloc can grow a large block in place or by moving its pages, without copying or touching
// fresh pages; out of memory is this library's failure, not std::bad_alloc.
std::uint8_t* allocate(std::uint8_t* old, std::size_t capacity) {
    auto* grown = static_cast<std::uint8_t*>(std::realloc(old, capacity));
    if (grown == nullptr) {
        throw IOException("Cannot grow a byte buffer to " + std::to_string(capacity) + " bytes: out of memory");
    }
    return grown;
}

}  // namespace

void ByteStreamWriterEx::Free::operator()(std::uint8_t* p) const { std::free(p); }

ByteStreamWriterEx::ByteStreamWriterEx(std::size_t initialCapacity, std::size_t growthStep)
    : buffer_(allocate(nullptr, std::max<std::size_t>(initialCapacity, 1))),
      capacity_(std::max<std::size_t>(initialCapacity, 1)),
      step_(std::max<std::size_t>(growthStep, 1)) {}

// Grows in whole steps, and at least doubles, so that a long run of small writes costs
// amortised constant time instead of one reallocation per step.
std::uint8_t* ByteStreamWriterEx::reserve(std::size_t n) {
    if (capacity_ < position_ + 1 + n) {
        const std::size_t steps = (n + step_ - 1) / step_;
        const std::size_t wanted = std::max(position_ + steps * step_, position_ + 1 + n);
        const std::size_t capacity = std::max(wanted, capacity_ * 2);
        auto* grown = allocate(buffer_.get(), capacity);
        (void)buffer_.release();  // realloc has freed or kept it; `grown` owns the bytes now
        buffer_.reset(grown);
        capacity_ = capacity;
    }
    return buffer_.get() + position_;
}

void ByteStreamWriterEx::advance(std::size_t n) {
    position_ += n;
    end_ = std::max(end_, position_);
}

void ByteStreamWriterEx::writeUInt8(std::int64_t value) {
    *reserve(1) = static_cast<std::uint8_t>(value & 0xFF);
    advance(1);
}

void ByteStreamWriterEx::writeUInt8Bool(bool value) { writeUInt8(value ? 1 : 0); }

void ByteStreamWriterEx::writeUInt16(std::int64_t value) {
    auto* out = reserve(2);
    out[0] = static_cast<std::uint8_t>(value & 0xFF);
    out[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    advance(2);
}

void ByteStreamWriterEx::writeUInt16BE(std::int64_t value) {
    auto* out = reserve(2);
    out[0] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    out[1] = static_cast<std::uint8_t>(value & 0xFF);
    advance(2);
}

void ByteStreamWriterEx::writeUInt16s(std::span<const std::uint16_t> values) {
    auto* out = reserve(values.size() * 2);
    for (const auto v : values) {
        *out++ = static_cast<std::uint8_t>(v & 0xFF);
        *out++ = static_cast<std::uint8_t>(v >> 8);
    }
    advance(values.size() * 2);
}

void ByteStreamWriterEx::writeUInt16s(std::initializer_list<std::uint16_t> values) {
    writeUInt16s(std::span<const std::uint16_t>(values.begin(), values.size()));
}

void ByteStreamWriterEx::writeUInt32(std::int64_t value) {
    auto* out = reserve(4);
    for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>((value >> (8 * k)) & 0xFF);
    advance(4);
}

void ByteStreamWriterEx::writeUInt32BE(std::int64_t value) {
    auto* out = reserve(4);
    for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>((value >> (8 * (3 - k))) & 0xFF);
    advance(4);
}

void ByteStreamWriterEx::write(ByteSpan bytes) {
    if (bytes.empty()) return;
    std::memcpy(reserve(bytes.size()), bytes.data(), bytes.size());
    advance(bytes.size());
}

void ByteStreamWriterEx::writeStringWithCreaturesEncoding(std::string_view text) {
    // Plain ASCII, as nearly every text of the game's files is, encodes to itself.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        write(ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        return;
    }
    write(encodeWindowsCP1252(text));
}

Bytes ByteStreamWriterEx::bytes() const {
    try {
        return Bytes(buffer_.get(), buffer_.get() + end_);
    } catch (const std::bad_alloc&) {
        throw IOException("Cannot copy a byte buffer of " + std::to_string(end_) + " bytes: out of memory");
    }
}

Bytes ByteStreamWriterEx::takeBytes() {
    Bytes out = bytes();
    buffer_.reset();
    capacity_ = 0;
    position_ = 0;
    end_ = 0;
    return out;
}

}  // namespace ovicraft::bytes
