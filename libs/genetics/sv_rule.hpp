#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "bytes/byte_stream_writer_ex.hpp"

namespace ovicraft::genetics {

struct SVRuleEntry {
    std::uint8_t opCode = 0;
    std::uint8_t operandVariable = 0;
    std::uint8_t arrayIndex = 0;

    bool operator==(const SVRuleEntry&) const = default;
};

// The state-variable rule of new-layout lobes and of tracts: 16 entries, 48 bytes.
struct SVRuleC2e {
    static constexpr std::size_t ENTRY_COUNT = 16;
    std::array<SVRuleEntry, ENTRY_COUNT> entries{};

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const SVRuleC2e&) const = default;
};

// The rule of old-layout lobes: one byte per entry, as many as the genome version's rule length.
struct SVRuleC1e {
    std::vector<std::uint8_t> rules;

    bool operator==(const SVRuleC1e&) const = default;
};

using SVRule = std::variant<SVRuleC2e, SVRuleC1e>;

// Entries of a rule in a genome of that version: 8, 12 or 16 for versions 1, 2 and 3.
// Fails with GenomeParseException for any other version.
std::size_t svRuleLength(std::int32_t version);

}  // namespace ovicraft::genetics
