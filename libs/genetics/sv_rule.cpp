/*
 * Writes the 16-entry rule as 48 bytes and gives the entry count that a genome version implies.
 */
#include "genetics/sv_rule.hpp"

#include <string>

#include "genetics/body_bytes.hpp"
#include "genetics/genome_exceptions.hpp"

namespace ovicraft::genetics {

void SVRuleC2e::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<ENTRY_COUNT * 3>().rule(*this).writeTo(writer);
}

std::size_t svRuleLength(std::int32_t version) {
    switch (version) {
        case 1: return 8;
        case 2: return 12;
        case 3: return 16;
        // No fallback length: a wrong one would shift the fields read after the rule.
        default:
            throw GenomeParseException("Cannot determine SVRule length for Genome version " + std::to_string(version));
    }
}

}  // namespace ovicraft::genetics
