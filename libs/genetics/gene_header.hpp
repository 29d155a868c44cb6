#pragma once

#include <cstdint>
#include <optional>

#include "genetics/gene_constants.hpp"

namespace ovicraft::genetics {

// The flag byte of a gene record, one member per bit; every bit survives a read and a write.
struct GeneFlags {
    bool mutable_ = true;  // bit 1 ("mutable" is a keyword)
    bool duplicable = true;
    bool deletable = true;
    bool maleOnly = false;
    bool femaleOnly = false;
    bool notExpressed = false;
    bool reserved1 = false;
    bool reserved2 = false;

    static GeneFlags fromByte(std::uint8_t byte) {
        const auto bit = [byte](int value) { return (byte & value) != 0; };
        return {bit(1), bit(2), bit(4), bit(8), bit(16), bit(32), bit(64), bit(128)};
    }
    std::uint8_t toByte() const {
        return static_cast<std::uint8_t>((mutable_ ? 1 : 0) | (duplicable ? 2 : 0) | (deletable ? 4 : 0) |
                                         (maleOnly ? 8 : 0) | (femaleOnly ? 16 : 0) | (notExpressed ? 32 : 0) |
                                         (reserved1 ? 64 : 0) | (reserved2 ? 128 : 0));
    }

    bool operator==(const GeneFlags&) const = default;
};

// The header bytes between a gene record's number and its body. The last two exist only in
// the layouts of the later genome versions, so `gameVersion` decides whether they are written.
struct GeneHeader {
    std::int32_t gameVersion = GeneConstants::C2E_VERSION;
    std::uint8_t generation = 0;
    std::uint8_t switchOnTimeInt = 0;
    GeneFlags flags;
    std::optional<std::uint8_t> mutationWeighting = 255;  // versions above 1
    std::optional<std::uint8_t> geneVariant = 0;          // versions above 2

    // The default header of a gene in a genome of that version.
    static GeneHeader forVersion(std::int32_t version);

    bool operator==(const GeneHeader&) const = default;
};

}  // namespace ovicraft::genetics
