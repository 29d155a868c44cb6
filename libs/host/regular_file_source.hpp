#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bytes/byte_source.hpp"
#include "host/regular_file.hpp"

namespace ovicraft::host {

// A regular file read in order, a piece at a time, for formats that must not hold a whole
// file. Opened under readRegularFile's refusals (never blocking, regular files only, the
// size cap) and measured once: a file cut short since fails the read that misses its bytes,
// and what it grew by is not read. Failures are HostRejections naming `shownPath`.
class RegularFileSource final : public bytes::ByteSource {
public:
    RegularFileSource(const std::string& path, const std::string& shownPath);

    std::uint64_t size() const override { return size_; }
    std::uint64_t position() const override { return position_; }
    void read(std::span<std::uint8_t> into) override;
    void seek(std::uint64_t position) override;

private:
    std::string shownPath_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    Descriptor file_;
};

}  // namespace ovicraft::host
