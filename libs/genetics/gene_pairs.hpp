#pragma once

#include <cstdint>

#include "bytes/byte_stream_writer_ex.hpp"

namespace ovicraft::genetics {

// A chemical (or drive) number with an amount. Reaction genes store the pair amount first;
// `reverse` remembers that order so the pair writes itself back the way it was read.
struct ChemicalAmount {
    std::uint8_t chemical = 0;
    std::uint8_t amount = 0;
    bool reverse = false;

    float asFloat() const { return static_cast<float>(amount) / 255.0F; }
    // In the order `reverse` names.
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const ChemicalAmount&) const = default;
};

struct LobeNeuron {
    std::uint8_t lobe = 0;
    std::uint8_t neuron = 0;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const LobeNeuron&) const = default;
};

}  // namespace ovicraft::genetics
