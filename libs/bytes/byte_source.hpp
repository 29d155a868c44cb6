#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "bytes/bytes.hpp"

namespace ovicraft::bytes {

// Bytes of known size taken in order from wherever they lie, so that format code can read an
// input larger than it wants to hold, piece by piece, without reaching a file itself.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual std::uint64_t size() const = 0;
    // How many bytes lie before the next one to be read.
    virtual std::uint64_t position() const = 0;
    std::uint64_t remaining() const { return size() - position(); }

    // Fills `into` with the next bytes. Asked only for bytes within remaining(); a source that
    // cannot deliver them (a file cut short since it was measured) fails with its own exception.
    virtual void read(std::span<std::uint8_t> into) = 0;
    // Moves to `position` (at most size()), so that bytes can be passed over without reading them.
    virtual void seek(std::uint64_t position) = 0;
};

// Bytes already in memory; take() hands them out as views, without copying.
class ByteSpanSource final : public ByteSource {
public:
    explicit ByteSpanSource(ByteSpan bytes) : bytes_(bytes) {}

    std::uint64_t size() const override { return bytes_.size(); }
    std::uint64_t position() const override { return position_; }
    void read(std::span<std::uint8_t> into) override { std::ranges::copy(take(into.size()), into.begin()); }
    void seek(std::uint64_t position) override { position_ = static_cast<std::size_t>(position); }

    // The next `count` bytes (within remaining()), viewed where they lie.
    ByteSpan take(std::size_t count) {
        const auto taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }

private:
    ByteSpan bytes_;
    std::size_t position_ = 0;
};

}  // namespace ovicraft::bytes
