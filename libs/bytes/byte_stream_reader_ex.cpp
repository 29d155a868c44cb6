/*
 * Reads numbers, text and raw bytes from memory through one span and one movable position, whether
 * the bytes are owned or borrowed. Reads that consume bytes check the bounds first and advance
 * afterwards, so a failed read leaves the position where it was. Peeks and searches never move it,
 * and answer with nothing or false when too few bytes are left. The position itself may lie
 * outside the data; only the next read then fails.
 */
#include "bytes/byte_stream_reader_ex.hpp"

#include <algorithm>
#include <cstring>

#include "bytes/io_exception.hpp"
#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"
#include "errors/cancellation.hpp"

namespace ovicraft::bytes {

// The span is built from the member, not the parameter, so owned_ has to stay declared before
// data_.
ByteStreamReaderEx::ByteStreamReaderEx(Bytes bytes) : owned_(std::move(bytes)), owns_(true), data_(owned_) {}

// An owning copy must point its span at its own buffer; copying the span would leave it tied to
// the other reader's storage. A borrowing copy keeps viewing the same outside bytes.
ByteStreamReaderEx::ByteStreamReaderEx(const ByteStreamReaderEx& other)
    : owned_(other.owned_),
      owns_(other.owns_),
      data_(other.owns_ ? ByteSpan(owned_) : other.data_),
      position_(other.position_),
      closed_(other.closed_) {}

// Starts from the default members and swaps, so the moved-from reader ends up open, empty and at
// position 0.
ByteStreamReaderEx::ByteStreamReaderEx(ByteStreamReaderEx&& other) noexcept { swap(other); }

// Taking the argument by value serves both copy and move assignment, and the old buffer is freed
// with the parameter.
ByteStreamReaderEx& ByteStreamReaderEx::operator=(ByteStreamReaderEx other) noexcept {
    swap(other);
    return *this;
}

// A moved vector keeps its storage, so a span into an owned buffer stays valid.
void ByteStreamReaderEx::swap(ByteStreamReaderEx& other) noexcept {
    std::swap(owned_, other.owned_);
    std::swap(owns_, other.owns_);
    std::swap(data_, other.data_);
    std::swap(position_, other.position_);
    std::swap(closed_, other.closed_);
}

ByteStreamReaderEx ByteStreamReaderEx::view(ByteSpan bytes) {
    ByteStreamReaderEx reader;
    reader.data_ = bytes;
    return reader;
}

void ByteStreamReaderEx::checkOpen() const {
    if (closed_) throw IOException("Byte stream already closed");
}

std::int64_t ByteStreamReaderEx::position() const {
    checkOpen();
    return position_;
}

// Only the upper limit is checked here. A negative position is accepted and refused by the next
// read.
void ByteStreamReaderEx::setPosition(std::int64_t position) {
    checkOpen();
    if (position > MAX_POSITION) {
        throw NotEnoughBytesException("Memory buffer position cannot be larger than a signed int32");
    }
    position_ = position;
}

std::size_t ByteStreamReaderEx::size() const {
    checkOpen();
    return data_.size();
}

std::uint8_t ByteStreamReaderEx::get(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= data_.size()) {
        throw NotEnoughBytesException("Cannot read past end of stream; Requested index: " + std::to_string(index));
    }
    return data_[static_cast<std::size_t>(index)];
}

std::size_t ByteStreamReaderEx::take(std::size_t n) {
    checkOpen();
    const auto remaining = static_cast<std::int64_t>(data_.size()) - position_;
    // A negative position makes the remaining count larger than the data, so it needs its own
    // test. The remaining count must also be known not to be negative before the unsigned cast,
    // which would turn -1 into a huge number.
    if (position_ < 0 || remaining < 0 || static_cast<std::uint64_t>(remaining) < n) {
        throw NotEnoughBytesException("Not enough bytes. Expected " + std::to_string(n) + "; Found: " +
                                      std::to_string(remaining) + " at " + std::to_string(position_));
    }
    const auto start = static_cast<std::size_t>(position_);
    position_ += static_cast<std::int64_t>(n);
    return start;
}

std::uint8_t ByteStreamReaderEx::uInt8() {
    checkOpen();
    const auto value = get(position_);
    ++position_;
    return value;
}

bool ByteStreamReaderEx::uInt8Bool() { return uInt8() != 0; }

std::uint16_t ByteStreamReaderEx::uInt16() {
    const auto at = take(2);
    return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8));
}

std::uint16_t ByteStreamReaderEx::uInt16BE() {
    const auto at = take(2);
    return static_cast<std::uint16_t>((data_[at] << 8) | data_[at + 1]);
}

std::uint32_t ByteStreamReaderEx::uInt32() {
    const auto at = take(4);
    // The lowest byte comes first: 01 02 03 04 reads as 0x04030201.
    return static_cast<std::uint32_t>(data_[at]) | (static_cast<std::uint32_t>(data_[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data_[at + 2]) << 16) | (static_cast<std::uint32_t>(data_[at + 3]) << 24);
}

std::int32_t ByteStreamReaderEx::int32() { return static_cast<std::int32_t>(uInt32()); }

ByteSpan ByteStreamReaderEx::bytesView(std::size_t n) { return data_.subspan(take(n), n); }

Bytes ByteStreamReaderEx::bytes(std::size_t n) {
    const auto view = bytesView(n);
    return Bytes(view.begin(), view.end());
}

std::string ByteStreamReaderEx::string(std::size_t n) { return decodeToWindowsCP1252(bytesView(n)); }

std::string ByteStreamReaderEx::stringUTF8(std::size_t n) { return utf8Lossy(bytesView(n)); }

// A negative count moves backwards.
void ByteStreamReaderEx::skip(std::int64_t n) { setPosition(position() + n); }

std::optional<std::uint8_t> ByteStreamReaderEx::peakUInt8(std::int64_t steps) const {
    checkOpen();
    const auto index = position_ + steps;
    if (index < 0 || static_cast<std::uint64_t>(index) >= data_.size()) return std::nullopt;
    return data_[static_cast<std::size_t>(index)];
}

// Reads four bytes big-endian, unlike uInt32, so that a token's digits follow file order: 64 6E 61
// 31 ("dna1") gives 0x646E6131.
std::optional<std::uint32_t> ByteStreamReaderEx::peakToken(std::int64_t steps) const {
    checkOpen();
    const auto index = position_ + steps;
    if (index < 0 || static_cast<std::uint64_t>(index) + 4 > data_.size()) return std::nullopt;
    const auto at = static_cast<std::size_t>(index);
    return (static_cast<std::uint32_t>(data_[at]) << 24) | (static_cast<std::uint32_t>(data_[at + 1]) << 16) |
           (static_cast<std::uint32_t>(data_[at + 2]) << 8) | static_cast<std::uint32_t>(data_[at + 3]);
}

bool ByteStreamReaderEx::isNext(ByteSpan sequence) const {
    checkOpen();
    // hasBytes compares only the end of the range, so a negative position must be refused here
    // before it is used to offset the iterator.
    if (!hasBytes(static_cast<std::int64_t>(sequence.size())) || position_ < 0) return false;
    return std::equal(sequence.begin(), sequence.end(), data_.begin() + position_);
}

bool ByteStreamReaderEx::isNext(std::initializer_list<std::uint8_t> sequence) const {
    return isNext(ByteSpan(sequence.begin(), sequence.size()));
}

bool ByteStreamReaderEx::hasBytes(std::int64_t n) const {
    checkOpen();
    return position_ + n <= static_cast<std::int64_t>(data_.size());
}

// Slides a four-byte window forward one byte at a time, starting at the position itself, so a
// token right there gives 0. From position 10, a token starting at byte 13 gives 3. The stop token
// is looked at once, before the search begins.
std::optional<std::int64_t> ByteStreamReaderEx::offsetToNextTokenOrNull(std::initializer_list<std::uint32_t> tokens,
                                                                       const std::stop_token& stop) const {
    checkOpen();
    throwIfCancelled(stop);
    if (position_ < 0 || position_ + 4 > static_cast<std::int64_t>(data_.size())) return std::nullopt;
    const auto start = static_cast<std::size_t>(position_);
    std::uint32_t window = (static_cast<std::uint32_t>(data_[start]) << 24) |
                           (static_cast<std::uint32_t>(data_[start + 1]) << 16) |
                           (static_cast<std::uint32_t>(data_[start + 2]) << 8) | data_[start + 3];
    for (std::size_t k = start;; ++k) {
        if (std::find(tokens.begin(), tokens.end(), window) != tokens.end()) {
            return static_cast<std::int64_t>(k - start);
        }
        // The window at k ends at byte k + 3, so the next step needs byte k + 4. With 8 bytes, the
        // window at 4 is the last one compared.
        if (k + 4 >= data_.size()) return std::nullopt;
        window = (window << 8) | data_[k + 4];
    }
}

// Together the three checks ensure 0 <= start <= end <= size, which subspan requires. Equal ends
// give an empty range.
ByteSpan ByteStreamReaderEx::range(std::int64_t start, std::int64_t end) const {
    checkOpen();
    if (start < 0) throw IOException("ByteBuffer copy of range is invalid. Start index cannot be less than zero");
    if (end > static_cast<std::int64_t>(data_.size())) {
        throw NotEnoughBytesException("ByteBuffer copy of range is invalid. EndOffset " + std::to_string(end) +
                                      " > " + std::to_string(data_.size()));
    }
    if (end < start) {
        throw IOException("ByteBuffer copy of range is invalid. EndOffset " + std::to_string(end) +
                          " < start " + std::to_string(start));
    }
    return data_.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

Bytes ByteStreamReaderEx::copyOfBytes(std::int64_t start, std::int64_t end) const {
    const auto span = range(start, end);
    return Bytes(span.begin(), span.end());
}

ByteStreamReaderEx ByteStreamReaderEx::copyOfRange(std::int64_t start, std::int64_t end) const {
    return ByteStreamReaderEx(copyOfBytes(start, end));
}

// The result owns its bytes even when this reader only borrows them, unlike a plain copy, so it
// may outlive the source.
ByteStreamReaderEx ByteStreamReaderEx::duplicate() const {
    ByteStreamReaderEx copy(toByteArray());
    copy.position_ = position_;
    return copy;
}

Bytes ByteStreamReaderEx::toByteArray() const {
    checkOpen();
    return Bytes(data_.begin(), data_.end());
}

void ByteStreamReaderEx::close() {
    closed_ = true;
    // Swapping with a temporary releases the storage, where clear() would keep the capacity. Views
    // handed out earlier over an owned buffer are invalid from here on.
    Bytes().swap(owned_);
    data_ = {};
}

}  // namespace ovicraft::bytes
