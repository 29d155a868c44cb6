/*
 * Builds a gene body in a fixed buffer through chained calls. Every appending method ends in u8,
 * which is the single place that checks the capacity, and writeTo passes the gathered bytes to the
 * writer and empties the buffer, so one object can serve several stretches of a body.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/gene_pairs.hpp"
#include "genetics/genome_exceptions.hpp"
#include "genetics/sv_rule.hpp"

namespace ovicraft::genetics::detail {

// A gene body's fixed-width fields gathered on the stack and handed to the writer in one
// write, instead of one writer call per byte.
[[noreturn, gnu::cold, gnu::noinline]] inline void failBodyTooLong() {
    throw GeneFormatException("Gene body longer than its layout");
}

template <std::size_t Capacity>
class BodyBytes {
public:
    BodyBytes& u8(std::uint8_t value) {
        // Checked before the store, so the byte that would exceed Capacity throws and the array is
        // never overrun.
        if (length_ == Capacity) failBodyTooLong();
        bytes_[length_++] = value;
        return *this;
    }
    BodyBytes& u16LittleEndian(std::uint16_t value) {
        // 0x1234 goes out as 0x34, 0x12.
        return u8(static_cast<std::uint8_t>(value & 0xFF)).u8(static_cast<std::uint8_t>(value >> 8));
    }
    BodyBytes& u16BigEndian(std::uint16_t value) {
        return u8(static_cast<std::uint8_t>(value >> 8)).u8(static_cast<std::uint8_t>(value & 0xFF));
    }
    BodyBytes& raw(std::span<const std::uint8_t> values) {
        for (const auto value : values) u8(value);
        return *this;
    }
    BodyBytes& pair(const ChemicalAmount& pair) {
        // Chemical 5 with amount 9 gives 5, 9, or 9, 5 when reverse is set.
        return pair.reverse ? u8(pair.amount).u8(pair.chemical) : u8(pair.chemical).u8(pair.amount);
    }
    BodyBytes& pair(const LobeNeuron& pair) { return u8(pair.lobe).u8(pair.neuron); }
    BodyBytes& rule(const SVRuleC2e& rule) {
        for (const auto& entry : rule.entries) u8(entry.opCode).u8(entry.operandVariable).u8(entry.arrayIndex);
        return *this;
    }
    // Writes what was gathered and starts again.
    void writeTo(bytes::ByteStreamWriterEx& writer) {
        // Only the gathered bytes go out, so a body shorter than Capacity is not padded.
        writer.write(std::span<const std::uint8_t>(bytes_.data(), length_));
        length_ = 0;
    }

private:
    std::array<std::uint8_t, Capacity> bytes_{};
    std::size_t length_ = 0;
};

}  // namespace ovicraft::genetics::detail
