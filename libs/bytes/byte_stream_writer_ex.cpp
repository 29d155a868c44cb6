#include "bytes/byte_stream_writer_ex.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "bytes/io_exception.hpp"
#include "bytes/windows_1252.hpp"

namespace ovicraft::bytes {

namespace {

// The room for `capacity` bytes, exactly: out of memory is this library's failure, not std::bad_alloc.
void grow(Bytes& buffer, std::size_t capacity) {
    try {
        buffer.reserve(capacity);
        buffer.resize(capacity);
    } catch (const std::bad_alloc&) {
        throw IOException("Cannot grow a byte buffer to " + std::to_string(capacity) + " bytes: out of memory");
    } catch (const std::length_error&) {
        throw IOException("Cannot grow a byte buffer to " + std::to_string(capacity) + " bytes: out of memory");
    }
}

}  // namespace

ByteStreamWriterEx::ByteStreamWriterEx(std::size_t initialCapacity, std::size_t growthStep)
    : capacity_(std::max<std::size_t>(initialCapacity, 1)), step_(std::max<std::size_t>(growthStep, 1)) {
    grow(buffer_, capacity_);
}

// Grows in whole steps, and at least doubles, so that a long run of small writes costs
// amortised constant time instead of one reallocation per step.
std::uint8_t* ByteStreamWriterEx::reserve(std::size_t n) {
    if (capacity_ < position_ + 1 + n) {
        const std::size_t steps = (n + step_ - 1) / step_;
        const std::size_t wanted = std::max(position_ + steps * step_, position_ + 1 + n);
        const std::size_t capacity = std::max(wanted, capacity_ * 2);
        grow(buffer_, capacity);
        capacity_ = capacity;
    }
    return buffer_.data() + position_;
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
    return Bytes(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(end_));
}

Bytes ByteStreamWriterEx::takeBytes() {
    buffer_.resize(end_);
    Bytes out = std::move(buffer_);
    buffer_ = Bytes();
    capacity_ = 0;
    position_ = 0;
    end_ = 0;
    return out;
}

}  // namespace ovicraft::bytes
