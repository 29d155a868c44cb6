/*
 * Builds genome files byte by byte without GenomeCompiler, so that parser and compiler are tested
 * against bytes neither of them made. GenomeBytes grows one buffer: the constructor writes the
 * version marker, gene() appends a record header and body, and end() closes the genome. The
 * ready-made genomes take their bodies from everyKind. Calls append in the order they are made,
 * except lastGeneExpression, which changes bytes already written.
 */
#include "genetics/tests/genome_fixture.hpp"

#include <map>
#include <utility>

namespace ovicraft::genetics::fixtures {

namespace {

// Consecutive values make neighbouring bytes differ, so a reader that is off by one gives a
// visible mismatch. Past 255 the cast starts again at 0.
Bytes counting(std::size_t length, std::uint8_t first) {
    Bytes out(length);
    for (std::size_t k = 0; k < length; ++k) out[k] = static_cast<std::uint8_t>(first + k);
    return out;
}

// resize fills with zeros or cuts, so "Mum" at width 4 becomes three letters and one zero.
Bytes padded(std::string_view text, std::size_t width) {
    Bytes out = ascii(text);
    out.resize(width, 0);
    return out;
}

Bytes oldLobeBody(std::int32_t version) {
    const std::size_t rule = version == 1 ? 8 : 12;
    // Version 2 adds two propagation rules to the four of version 1. A dendrite takes 15 + 4 * 8 =
    // 47 bytes or 15 + 6 * 12 = 87, and the whole body 112 or 196.
    const std::size_t dendrite = 15 + (version == 1 ? 4 : 6) * rule;
    return counting(9 + rule + 1 + 2 * dendrite, 3);
}

// The parts add up to 4 + 6 + 7 + 1 + 7 + 96 = 121 bytes.
Bytes newLobeBody() {
    return concat({ascii("driv"), {0x01, 0x80, 0x00, 0xC8, 0x00, 0x10}, {5, 6, 10, 20, 30, 40, 50}, {1},
                   counting(7, 1), counting(96, 60)});
}

// The parts add up to 2 + 4 + 6 + 4 + 6 + 5 + 5 + 96 = 128 bytes.
Bytes tractBody() {
    return concat({{0x01, 0x00}, ascii("sorc"), {1, 0, 2, 0, 3, 0}, ascii("dest"), {4, 0, 5, 0, 0x06, 0x01},
                   {7, 8, 9, 10, 2}, counting(5, 11), counting(96, 100)});
}

}  // namespace

Bytes ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Holds one body per type and subtype. The order must stay, since a test picks an entry by its
// index.
std::vector<KindSample> everyKind(std::int32_t version) {
    const std::size_t moniker = version == 3 ? 32 : 4;
    const std::size_t poseWidth = version > 2 ? 16 : 15;
    const Bytes appearance = version == 1 ? Bytes{2, 3} : Bytes{2, 3, 1};
    return {
        {"Brain::Brain Lobe", 0, 0, version == 3 ? newLobeBody() : oldLobeBody(version)},
        {"Brain::Brain Organ", 0, 1, {11, 12, 13, 14, 15}},
        {"Brain::Brain Tract", 0, 2, tractBody()},
        {"Biochemical::Receptor", 1, 0, {1, 2, 3, 4, 5, 6, 7, 0x03}},
        {"Biochemical::Emitter", 1, 1, {8, 9, 10, 11, 12, 13, 14, 0x07}},
        {"Biochemical::Reaction", 1, 2, {0x01, 0x0A, 0x02, 0x0B, 0x03, 0x0C, 0x04, 0x0D, 0x05}},
        {"Biochemical::Half-Lives", 1, 3, counting(256, 0)},
        {"Biochemical::Initial Concentration", 1, 4, {0x05, 0x80}},
        {"Biochemical::Neuro-Emitter", 1, 5, counting(15, 30)},
        {"Creature::Stimulus", 2, 0, concat({{1, 2, 3, 4, 0xF7}, counting(8, 50)})},
        {"Creature::Genus", 2, 1, concat({{1}, padded("Mum", moniker), padded("Dad", moniker)})},
        {"Creature::Appearance", 2, 2, appearance},
        {"Creature::Pose", 2, 3, concat({{9}, ascii(std::string_view("0123456789abcdef").substr(0, poseWidth))})},
        {"Creature::Gait", 2, 4, concat({{3}, counting(8, 70)})},
        {"Creature::Instinct", 2, 5, counting(9, 80)},
        {"Creature::Pigment", 2, 6, concat({{1, 200}, ascii("gext"), {0x10, 0x20}})},
        {"Creature::Pigment Bleed", 2, 7, {90, 91}},
        {"Creature::Facial Expression", 2, 8, concat({{0x01, 0x02, 7}, counting(8, 100)})},
        {"Organ::Organ", 3, 0, {21, 22, 23, 24, 25}},
    };
}

// Version 1 has no marker, so its bytes begin with the first gene. The digit is made by adding to
// '0', which works for one-digit versions.
GenomeBytes::GenomeBytes(std::int32_t version) : version_(version) {
    if (version != 1) raw(std::string("dna") + static_cast<char>('0' + version));
}

// Must agree with gene(): four marker bytes and six fixed ones, then one more from version 2 and
// another from version 3.
std::size_t GenomeBytes::headerLength() const { return version_ == 3 ? 12 : version_ == 2 ? 11 : 10; }

GenomeBytes& GenomeBytes::gene(std::uint8_t type, std::uint8_t subType, const Bytes& body, std::uint8_t number,
                               std::uint8_t generation) {
    // Taken before the marker is written, so the offset is that of the record's first byte.
    offsets_.push_back(bytes_.size());
    raw("gene");
    raw(Bytes{type, subType, number, generation, 7, 0xA5});
    if (version_ > 1) raw(Bytes{0x80});
    if (version_ > 2) raw(Bytes{2});
    return raw(body);
}

GenomeBytes& GenomeBytes::gene(const KindSample& kind, std::uint8_t number) {
    return gene(kind.type, kind.subType, kind.body, number);
}

// Needs at least one gene() call before it, as it reads the last offset. The first gene of a
// version 3 genome starts at 4, so bytes 12 and 13 change.
GenomeBytes& GenomeBytes::lastGeneExpression(std::uint8_t switchOnTime, std::uint8_t flags) {
    // After "gene", type, subtype, number and generation.
    const auto at = offsets_.back() + 8;
    bytes_[at] = switchOnTime;
    bytes_[at + 1] = flags;
    return *this;
}

GenomeBytes& GenomeBytes::raw(const Bytes& data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

GenomeBytes& GenomeBytes::raw(std::string_view text) { return raw(ascii(text)); }

GenomeBytes& GenomeBytes::end() { return raw("gend"); }

GenomeBytes everyKindGenome(std::int32_t version) {
    GenomeBytes genome(version);
    for (const auto& kind : everyKind(version)) {
        genome.gene(kind);
        if (kind.name == "Creature::Appearance") {
            auto second = kind;
            second.body[0] = 0;  // the head
            genome.gene(second, 1);
        }
    }
    genome.end();
    return genome;
}

GenomeBytes hatchableGenome() {
    GenomeBytes genome(3);
    // Each entry is copied, because its body is changed below.
    for (auto kind : everyKind(3)) {
        // Cuts the pigment's 8 bytes to the first two, which drops the extension.
        if (kind.name == "Creature::Pigment") kind.body.resize(2);
        genome.gene(kind);
        if (kind.name == "Creature::Genus") genome.lastGeneExpression(0, 0);
        if (kind.name == "Creature::Appearance") {
            kind.body[0] = 0;
            genome.gene(kind, 1);
        }
    }
    genome.end();
    return genome;
}

Bytes manyGenesGenome(std::size_t geneCount) {
    const auto kinds = everyKind(3);
    GenomeBytes genome(3);
    std::map<std::pair<std::uint8_t, std::uint8_t>, int> numbers;
    for (std::size_t k = 0; k < geneCount; ++k) {
        const auto& kind = kinds[k % kinds.size()];
        // A new key starts at 0, so each kind is numbered 0, 1, 2 and on. With 19 kinds, k = 4864
        // is the 257th lobe, and the cast takes its number back to 0.
        genome.gene(kind, static_cast<std::uint8_t>(numbers[{kind.type, kind.subType}]++));
    }
    return genome.end().bytes();
}

}  // namespace ovicraft::genetics::fixtures
