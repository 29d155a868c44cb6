/*
 * Wraps a byte reader so that a field is measured against the bytes left before it is taken. The
 * fixed-size reads and bytes() go through need(), while nulTerminated() looks for its end first
 * and count() also weighs the items that follow. A successful read moves the one reader position
 * from which offset() and remaining() are worked out, so fields must be read in file order.
 */
#include "cob/cob_fields.hpp"

#include <algorithm>

#include "cob/cob_exception.hpp"

namespace ovicraft::cob {

CobFields::CobFields(bytes::ByteSpan bytes, std::uint64_t base, std::string stretch)
    : reader_(bytes::ByteStreamReaderEx::view(bytes)), base_(base), stretch_(std::move(stretch)) {}

void CobFields::need(std::uint64_t count, const std::string& what) const {
    // Comparing with what is left, rather than adding count to the position, cannot overflow for a
    // huge count.
    if (count <= remaining()) return;
    throw CobException(what + " at byte " + std::to_string(offset()) + " runs past the end of " + stretch_ + ": it needs " +
                       std::to_string(count) + (count == 1 ? " byte, " : " bytes, ") + std::to_string(remaining()) +
                       (remaining() == 1 ? " is left" : " are left"));
}

std::uint8_t CobFields::u8(const std::string& what) {
    need(1, what);
    return reader_.uInt8();
}

std::uint16_t CobFields::u16(const std::string& what) {
    need(2, what);
    return reader_.uInt16();
}

std::uint32_t CobFields::u32(const std::string& what) {
    need(4, what);
    return reader_.uInt32();
}

bytes::ByteSpan CobFields::bytes(std::uint64_t count, const std::string& what) {
    need(count, what);
    return reader_.bytesView(static_cast<std::size_t>(count));
}

std::string CobFields::nulTerminated(const std::string& what) {
    const auto start = offset();
    const auto rest = reader_.readAt(reader_.position(), [&](bytes::ByteStreamReaderEx& r) {
        return r.bytesView(static_cast<std::size_t>(remaining()));
    });
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (end == rest.end()) {
        throw CobException(what + " at byte " + std::to_string(start) + " has no NUL before the end of " + stretch_);
    }
    const auto length = static_cast<std::size_t>(end - rest.begin());
    const auto text = reader_.bytesView(length);
    // The NUL is not part of the text, but the next field would start on it if it were not
    // skipped.
    reader_.skip(1);
    return std::string(text.begin(), text.end());
}

std::uint16_t CobFields::count(const std::string& what, std::uint64_t smallestItem) {
    const auto start = offset();
    const auto value = u16(what);
    // With smallestItem 1, a count of 20 with 9 bytes left fails here, before a caller loops over
    // the items.
    if (std::uint64_t{value} * smallestItem > remaining()) {
        throw CobException(what + " " + std::to_string(value) + " at byte " + std::to_string(start) +
                           " cannot fit in the " + std::to_string(remaining()) + " bytes left of " + stretch_);
    }
    return value;
}

}  // namespace ovicraft::cob
