#pragma once

#include <cstdint>
#include <string>

#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/bytes.hpp"

namespace ovicraft::cob {

// Reads the fields of one stretch of a COB file (the whole file, or one C2 block) with every
// length checked against what is left of the stretch; a field that does not fit fails with a
// CobException naming the field and its byte offset in the file.
class CobFields {
public:
    // `base` is where `bytes` start in the file; `stretch` names them in messages ("the file").
    CobFields(bytes::ByteSpan bytes, std::uint64_t base, std::string stretch);

    std::uint64_t offset() const { return base_ + static_cast<std::uint64_t>(reader_.position()); }
    std::uint64_t remaining() const { return reader_.size() - static_cast<std::uint64_t>(reader_.position()); }

    std::uint8_t u8(const std::string& what);
    std::uint16_t u16(const std::string& what);
    std::uint32_t u32(const std::string& what);
    bytes::ByteSpan bytes(std::uint64_t count, const std::string& what);
    // The bytes up to the next NUL, which is passed over.
    std::string nulTerminated(const std::string& what);
    // A count of items of at least `smallestItem` bytes each, refused when they cannot all fit.
    std::uint16_t count(const std::string& what, std::uint64_t smallestItem);

private:
    void need(std::uint64_t count, const std::string& what) const;

    bytes::ByteStreamReaderEx reader_;
    std::uint64_t base_;
    std::string stretch_;
};

}  // namespace ovicraft::cob
