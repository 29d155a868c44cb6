#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stop_token>
#include <string>
#include <type_traits>

#include "bytes/bytes.hpp"

namespace ovicraft::bytes {

// Little-endian reader over an in-memory byte array with a movable position. Every read
// is bounds-checked: reading past the end raises NotEnoughBytesException and never
// touches memory outside the array.
class ByteStreamReaderEx {
public:
    static constexpr std::int64_t MAX_POSITION = 0x7FFFFFFF;

    explicit ByteStreamReaderEx(Bytes bytes);
    // A reader that borrows the bytes; the caller keeps them alive while it is used.
    static ByteStreamReaderEx view(ByteSpan bytes);

    ByteStreamReaderEx(const ByteStreamReaderEx& other);
    ByteStreamReaderEx(ByteStreamReaderEx&& other) noexcept;
    ByteStreamReaderEx& operator=(ByteStreamReaderEx other) noexcept;

    std::int64_t position() const;
    void setPosition(std::int64_t position);
    std::size_t size() const;
    bool closed() const { return closed_; }

    std::uint8_t uInt8();
    bool uInt8Bool();
    std::uint16_t uInt16();
    std::uint16_t uInt16BE();
    std::uint32_t uInt32();
    std::int32_t int32();
    Bytes bytes(std::size_t n);
    // The next n bytes without copying; valid while the reader's bytes live.
    ByteSpan bytesView(std::size_t n);
    std::string string(std::size_t n);
    std::string stringUTF8(std::size_t n);
    // Moves the position; reads past the end fail later, not here.
    void skip(std::int64_t n);

    std::optional<std::uint8_t> peakUInt8(std::int64_t steps = 0) const;
    std::optional<std::uint32_t> peakToken(std::int64_t steps = 0) const;
    bool isNext(ByteSpan sequence) const;
    bool isNext(std::initializer_list<std::uint8_t> sequence) const;
    bool hasBytes(std::int64_t n) const;
    // Distance to the first four bytes that, read big-endian, equal one of the tokens.
    std::optional<std::int64_t> offsetToNextTokenOrNull(std::initializer_list<std::uint32_t> tokens,
                                                        const std::stop_token& stop = {}) const;

    // Moves to `position`, runs `work`, moves back to the former position.
    template <class Work>
    auto readAt(std::int64_t position, Work&& work) -> decltype(work(*this)) {
        const auto former = this->position();
        setPosition(position);
        if constexpr (std::is_void_v<decltype(work(*this))>) {
            work(*this);
            setPosition(former < 0 ? 0 : former);
        } else {
            auto result = work(*this);
            setPosition(former < 0 ? 0 : former);
            return result;
        }
    }

    Bytes copyOfBytes(std::int64_t start, std::int64_t end) const;
    ByteStreamReaderEx copyOfRange(std::int64_t start, std::int64_t end) const;
    ByteStreamReaderEx duplicate() const;
    Bytes toByteArray() const;
    void close();

private:
    ByteStreamReaderEx() = default;
    void checkOpen() const;
    std::uint8_t get(std::int64_t index) const;
    // Fails with "Not enough bytes" unless n bytes remain; answers where they start.
    std::size_t take(std::size_t n);
    ByteSpan range(std::int64_t start, std::int64_t end) const;

    void swap(ByteStreamReaderEx& other) noexcept;

    Bytes owned_;
    bool owns_ = false;
    ByteSpan data_;
    std::int64_t position_ = 0;
    bool closed_ = false;
};

}  // namespace ovicraft::bytes
