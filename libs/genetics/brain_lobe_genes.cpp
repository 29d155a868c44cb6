/*
 * Checks and writes the two brain lobe layouts. The new lobe has a constant width and goes out
 * through one BodyBytes buffer, with its identifier kept as raw bytes and converted to text only
 * on request. The old lobe depends on the genome version: checkInvariants passes the version down
 * to both dendrites to compare rule lengths, while writeData looks only at what is present, so the
 * checks have to hold for the bytes to match a version's layout.
 */
#include "genetics/brain_lobe_genes.hpp"

#include <algorithm>

#include "bytes/windows_1252.hpp"
#include "genetics/body_bytes.hpp"
#include "genetics/genome_exceptions.hpp"

namespace ovicraft::genetics {

namespace {

void checkRule(const SVRuleC1e& rule, std::size_t expected, const std::string& name) {
    if (rule.rules.size() != expected) {
        throw GeneFormatException("Invalid " + name + " rule length. Expected: " + std::to_string(expected) +
                                  "; Found: " + std::to_string(rule.rules.size()));
    }
}

}  // namespace

std::string NewBrainLobeGene::id() const { return bytes::decodeToWindowsCP1252(idBytes); }

NewBrainLobeGene NewBrainLobeGene::withId(std::string_view text) const {
    const auto encoded = bytes::encodeWindowsCP1252(text);
    // The length is counted in encoded bytes, not in the characters of the input, because those
    // four bytes are what the array takes; the check also keeps the copy below within its bounds.
    if (encoded.size() != 4) {
        throw GeneFormatException("Brain lobe gene id must be four letters; Length: " + std::to_string(encoded.size()));
    }
    auto copy = editedCopy(*this);
    std::copy(encoded.begin(), encoded.end(), copy.idBytes.begin());
    return copy;
}

void NewBrainLobeGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    // 4 identifier bytes, 6 for the 16-bit fields, 7 single bytes, the flag and 7 spare make 25,
    // which leaves 48 for each of the two rules.
    detail::BodyBytes<121>()
        .raw(idBytes)
        .u16BigEndian(updateTime)
        .u16BigEndian(x)
        .u16BigEndian(y)
        .raw(std::array{width, height, red, green, blue, wta, tissue})
        .u8(initRuleAlways ? 1 : 0)
        .raw(spare)
        .rule(initializeRule)
        .rule(updateRule)
        .writeTo(writer);
}

void OldDendriteInfo::checkInvariants(std::int32_t version) const {
    const auto expected = svRuleLength(version);
    checkRule(strengthGainRule, expected, "strength gain");
    checkRule(strengthLossRule, expected, "strength loss");
    checkRule(susceptibilityRule, expected, "susceptibility");
    checkRule(relaxRule, expected, "relax");
    // Version 2 needs both propagation rules, tested before they are dereferenced; for any other
    // version one of them being present is enough to fail.
    if (version == 2) {
        if (!backPropagationRule || !forwardPropagationRule) {
            throw GeneFormatException("Back/forward propagation rules should not be null in version2");
        }
        checkRule(*backPropagationRule, expected, "back propagation");
        checkRule(*forwardPropagationRule, expected, "forward propagation");
    } else if (backPropagationRule || forwardPropagationRule) {
        throw GeneFormatException("Back/forward propagation rules should be null in version 1");
    }
}

void OldDendriteInfo::writeData(bytes::ByteStreamWriterEx& writer) const {
    for (const auto value : {sourceLobe, min, max, spread, fanout, minLTW, maxLTW, minStrength, maxStrength,
                             migrateFlag, relaxSusceptibility, relaxSTW, lTWRateGain, strengthGain, strengthLoss}) {
        writer.writeUInt8(value);
    }
    for (const auto* rule : {&strengthGainRule, &strengthLossRule, &susceptibilityRule, &relaxRule}) {
        writer.write(rule->rules);
    }
    // Presence alone decides here, so the body grows by these rules when they are set.
    if (backPropagationRule) writer.write(backPropagationRule->rules);
    if (forwardPropagationRule) writer.write(forwardPropagationRule->rules);
}

void OldBrainLobeGene::checkInvariants() const {
    // Looked up first, so a version without a rule length fails before any rule is compared.
    const auto expected = svRuleLength(version);
    if (stateRules.rules.size() != expected) {
        throw GeneFormatException("State rule has unexpected length for genome version: " + std::to_string(version) +
                                  ". Expected: " + std::to_string(expected) +
                                  "; Found: " + std::to_string(stateRules.rules.size()));
    }
    dendrite1.checkInvariants(version);
    dendrite2.checkInvariants(version);
}

void OldBrainLobeGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    for (const auto value :
         {x, y, width, height, perceptionFlag, nominalThreshold, leakageRate, restState, inputGain}) {
        writer.writeUInt8(value);
    }
    writer.write(stateRules.rules);
    writer.writeUInt8(flags);
    dendrite1.writeData(writer);
    dendrite2.writeData(writer);
}

}  // namespace ovicraft::genetics
