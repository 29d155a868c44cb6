/*
 * Turns gene records into genes in one of two ways. keepRecordAsRead looks at the head bytes, the
 * length and a few body bytes, and keeps a record undecoded when its member would write it back
 * unchanged; readGeneRecord decodes head and body at once and reports what is malformed.
 * KeptRecord::member later runs the same decoding on the kept bytes. The field readers are
 * templates over a source, so one description of each layout serves both a whole block and a
 * stream that may end early. The fixed lengths, byte offsets and kind choices must agree with
 * those readers.
 */
#include "genetics/gene_reader.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "bytes/io_exception.hpp"
#include "bytes/windows_1252.hpp"
#include "genetics/genome_exceptions.hpp"

namespace ovicraft::genetics::detail {

namespace {

using Reader = bytes::ByteStreamReaderEx;
namespace C = GeneConstants;

// Kept out of line, so that the forced-inline reads of BlockSource carry only a call here and not
// the building of the message.
[[noreturn, gnu::cold, gnu::noinline]] void failNotEnoughBytes(std::size_t expected, std::size_t remaining,
                                                               std::int64_t position) {
    throw NotEnoughBytesException("Not enough bytes. Expected " + std::to_string(expected) +
                                  "; Found: " + std::to_string(remaining) + " at " + std::to_string(position));
}

[[noreturn, gnu::cold, gnu::noinline]] void failMissingValue(std::int64_t index) {
    throw MissingValueException("Missing value: no byte at index " + std::to_string(index));
}

// Reads field by field from the stream, so that a body cut short fails at the first missing
// byte with the reader's own message: single bytes name the index, block reads (text, the
// big-endian 16-bit fields) the count, look-ahead reads a missing value.
class StreamSource {
public:
    // Holds the caller's reader by reference, so each read moves the position the caller sees.
    explicit StreamSource(Reader& reader) : reader_(reader) {}

    std::uint8_t u8() { return reader_.uInt8(); }
    bool u8Bool() { return reader_.uInt8Bool(); }
    std::uint16_t u16LittleEndian() {
        // Two statements fix the order of the reads, which the operands of one expression would
        // not. Bytes 0x34 0x12 give 0x1234.
        const std::uint16_t low = reader_.uInt8();
        const std::uint16_t high = reader_.uInt8();
        return static_cast<std::uint16_t>(low | (high << 8));
    }
    std::uint16_t u16BigEndian() { return reader_.uInt16BE(); }
    std::string text(std::size_t n) { return reader_.string(n); }
    bytes::ByteSpan view(std::size_t n) { return reader_.bytesView(n); }
    void fill(std::span<std::uint8_t> out) {
        // A block that is all there is copied in one go. Otherwise the loop below reads singly:
        // with 5 of 8 bytes left it fails at the sixth and names that index, where a block read
        // would name a count.
        if (reader_.hasBytes(static_cast<std::int64_t>(out.size()))) {
            const auto block = reader_.bytesView(out.size());
            std::copy(block.begin(), block.end(), out.begin());
            return;
        }
        for (auto& value : out) value = reader_.uInt8();
    }
    // Steps count from the next byte, so 0 is the byte u8() would return; nothing is consumed.
    std::uint8_t peek(std::int64_t steps) {
        const auto value = reader_.peakUInt8(steps);
        if (!value) failMissingValue(reader_.position() + steps);
        return *value;
    }
    void skip(std::int64_t n) { reader_.skip(n); }
    bool isNextGext() const { return reader_.isNext({'g', 'e', 'x', 't'}); }

private:
    Reader& reader_;
};

// Reads from a body the stream has handed over whole, without a call into the stream per
// byte. Used only once the stream has shown that all the body's bytes are there, so none of
// its reads can run short; its bounds checks are a safety net, not a path. Its reads are
// forced inline: left to itself the compiler calls out for each byte of the larger bodies.
class BlockSource {
public:
    // `origin` is the position of the block's first byte in whatever holds it, and goes only into
    // error messages.
    BlockSource(bytes::ByteSpan block, std::int64_t origin) : block_(block), origin_(origin) {}

    // take() hands back the index from before the move, so the byte read is the one just passed.
    [[gnu::always_inline]] std::uint8_t u8() { return block_[take(1)]; }
    [[gnu::always_inline]] bool u8Bool() { return u8() != 0; }
    [[gnu::always_inline]] std::uint16_t u16LittleEndian() {
        const auto at = take(2);
        return static_cast<std::uint16_t>(block_[at] | (block_[at + 1] << 8));
    }
    [[gnu::always_inline]] std::uint16_t u16BigEndian() {
        const auto at = take(2);
        // The bytes widen to int before the shift, so the high one is not lost: 0x12 0x34 gives
        // 0x1234.
        return static_cast<std::uint16_t>((block_[at] << 8) | block_[at + 1]);
    }
    // Has to give the same text as the stream's string(), since a body may come through either
    // source.
    std::string text(std::size_t n) { return bytes::decodeToWindowsCP1252(view(n)); }
    // Points into the block without copying, so the result is good only as long as the block's
    // bytes are.
    [[gnu::always_inline]] bytes::ByteSpan view(std::size_t n) { return block_.subspan(take(n), n); }
    [[gnu::always_inline]] void fill(std::span<std::uint8_t> out) {
        const auto in = view(out.size());
        std::copy(in.begin(), in.end(), out.begin());
    }
    [[gnu::always_inline]] std::uint8_t peek(std::int64_t steps) {
        // Worked out signed, so that a step back past the start shows up as negative before the
        // cast to an unsigned index.
        const auto index = static_cast<std::int64_t>(position_) + steps;
        if (index < 0 || static_cast<std::size_t>(index) >= block_.size()) failMissingValue(origin_ + index);
        return block_[static_cast<std::size_t>(index)];
    }
    // A negative count would turn into a huge one in the cast and fail take()'s check, so this
    // never moves backwards.
    [[gnu::always_inline]] void skip(std::int64_t n) { take(static_cast<std::size_t>(n)); }
    bool isNextGext() const {
        const auto rest = block_.subspan(position_);
        // The size is tested first, so that fewer than four remaining bytes answer false and are
        // not indexed.
        return rest.size() >= 4 && rest[0] == 'g' && rest[1] == 'e' && rest[2] == 'x' && rest[3] == 't';
    }
    std::size_t consumed() const { return position_; }

private:
    // Keeps position_ at or below the block's size, so the subtraction cannot wrap; adding n to
    // the position instead could overflow for a huge n.
    [[gnu::always_inline]] std::size_t take(std::size_t n) {
        if (block_.size() - position_ < n) {
            failNotEnoughBytes(n, block_.size() - position_, origin_ + static_cast<std::int64_t>(position_));
        }
        const auto at = position_;
        position_ += n;
        return at;
    }

    bytes::ByteSpan block_;
    std::int64_t origin_;
    std::size_t position_ = 0;
};

// Reads `length` bytes through a BlockSource when the stream (standing at `start`) holds them
// all, else field by field through the stream; either way the stream ends just after what was read.
template <class Work>
auto readBlockOrStream(Reader& reader, std::int64_t start, std::optional<std::size_t> length, Work&& work) {
    // An absent length and a body cut short both go to the stream, the second so that the error
    // names the exact field that is missing.
    if (length && reader.hasBytes(static_cast<std::int64_t>(*length))) {
        BlockSource in(reader.bytesView(*length), start);
        auto result = work(in);
        // Taking the view moved the stream over the whole length; if the work used less, the
        // stream goes back to where the work stopped. With start 100, length 9 and 7 bytes used,
        // it is set to 107.
        if (in.consumed() != *length) reader.setPosition(start + static_cast<std::int64_t>(in.consumed()));
        return result;
    }
    // `work` is instantiated for both sources and must return the same type for each, as this
    // function's return type is deduced from both returns.
    StreamSource in(reader);
    return work(in);
}

// Leaves `reverse` false, so the pair writes itself back chemical first.
template <class Source>
ChemicalAmount plainPair(Source& in) {
    ChemicalAmount pair;
    pair.chemical = in.u8();
    pair.amount = in.u8();
    return pair;
}

// Amount first: the chemical is looked at ahead of the amount, then stepped over.
template <class Source>
ChemicalAmount reversedPair(Source& in) {
    ChemicalAmount pair;
    pair.reverse = true;
    // For bytes 7, 42 this takes 42 as the chemical, then 7 as the amount, and the skip steps over
    // the 42. Looking ahead first also settles the error: a pair cut after its amount fails as a
    // missing value before the amount is consumed.
    pair.chemical = in.peek(1);
    pair.amount = in.u8();
    in.skip(1);
    return pair;
}

// Reads the lobe before the neuron, the order in which the file holds them.
template <class Source>
LobeNeuron lobeNeuron(Source& in) {
    LobeNeuron pair;
    pair.lobe = in.u8();
    pair.neuron = in.u8();
    return pair;
}

template <class Source>
SVRuleC2e svRuleC2e(Source& in) {
    // Read in one block and then cut into entries of three bytes: entry 2 takes raw[6], raw[7] and
    // raw[8].
    std::array<std::uint8_t, SVRuleC2e::ENTRY_COUNT * 3> raw{};
    in.fill(raw);
    SVRuleC2e rule;
    for (std::size_t k = 0; k < rule.entries.size(); ++k) {
        rule.entries[k] = {raw[3 * k], raw[3 * k + 1], raw[3 * k + 2]};
    }
    return rule;
}

template <class Source>
SVRuleC1e svRuleC1e(Source& in, std::int32_t version) {
    SVRuleC1e rule;
    // Sized before the fill, because fill reads exactly as many bytes as the target holds.
    rule.rules.resize(svRuleLength(version));
    in.fill(rule.rules);
    return rule;
}

// Moves the shared members in and leaves the kind's own fields at their defaults. After this call
// the readers take the version from gene.version, since `base` has been moved from.
template <class Member>
Member withBase(GeneBase&& base) {
    return Member{std::move(base)};
}

// Reads one byte per listed field, so the order of the list is the file's order. Two swapped names
// still compile, as all the pointers have one type, and would silently exchange the values.
template <class Source, class Member, std::size_t N>
void readBytes(Source& in, Member& gene, const std::array<std::uint8_t Member::*, N>& fields) {
    for (const auto field : fields) gene.*field = in.u8();
}

// --- brain ---

template <class Source>
NewBrainLobeGene newBrainLobe(Source& in, GeneBase&& base) {
    using G = NewBrainLobeGene;
    auto gene = withBase<G>(std::move(base));
    // The id is copied as raw bytes and not decoded as text, so any byte value in it survives, and
    // writesBackAsRead need not look at it.
    const auto id = in.view(4);
    std::copy(id.begin(), id.end(), gene.idBytes.begin());
    // These three are big-endian, unlike the 16-bit fields of the tract gene.
    gene.updateTime = in.u16BigEndian();
    gene.x = in.u16BigEndian();
    gene.y = in.u16BigEndian();
    readBytes(in, gene, std::array{&G::width, &G::height, &G::red, &G::green, &G::blue, &G::wta, &G::tissue});
    // This byte stands at offset 17 of the body: 4 for the id, 6 for the three 16-bit fields and 7
    // single bytes come before it. writesBackAsRead relies on that offset, so a field added above
    // must move it there too.
    gene.initRuleAlways = in.u8Bool();
    in.fill(gene.spare);
    gene.initializeRule = svRuleC2e(in);
    gene.updateRule = svRuleC2e(in);
    return gene;
}

// Takes the version as an argument because it decides both the length of each rule and how many
// rules follow: four, or six at version 2.
template <class Source>
OldDendriteInfo oldDendrite(Source& in, std::int32_t version) {
    using D = OldDendriteInfo;
    OldDendriteInfo d;
    readBytes(in, d,
              std::array{&D::sourceLobe, &D::min, &D::max, &D::spread, &D::fanout, &D::minLTW, &D::maxLTW,
                         &D::minStrength, &D::maxStrength, &D::migrateFlag, &D::relaxSusceptibility, &D::relaxSTW,
                         &D::lTWRateGain, &D::strengthGain, &D::strengthLoss});
    // The rules lie in the file in the order of this list.
    for (auto* rule : {&d.strengthGainRule, &d.strengthLossRule, &d.susceptibilityRule, &d.relaxRule}) {
        *rule = svRuleC1e(in, version);
    }
    // At version 1 these two stay at their defaults and consume nothing.
    if (version == C::C2_VERSION) {
        d.backPropagationRule = svRuleC1e(in, version);
        d.forwardPropagationRule = svRuleC1e(in, version);
    }
    return d;
}

template <class Source>
OldBrainLobeGene oldBrainLobe(Source& in, GeneBase&& base) {
    using G = OldBrainLobeGene;
    auto gene = withBase<G>(std::move(base));
    readBytes(in, gene,
              std::array{&G::x, &G::y, &G::width, &G::height, &G::perceptionFlag, &G::nominalThreshold,
                         &G::leakageRate, &G::restState, &G::inputGain});
    // One state rule and the flag byte stand between the nine single bytes and the two dendrites,
    // which share one layout.
    gene.stateRules = svRuleC1e(in, gene.version);
    gene.flags = in.u8();
    gene.dendrite1 = oldDendrite(in, gene.version);
    gene.dendrite2 = oldDendrite(in, gene.version);
    return gene;
}

template <class Source>
BrainTractGene brainTract(Source& in, GeneBase&& base) {
    using G = BrainTractGene;
    auto gene = withBase<G>(std::move(base));
    // With 2 bytes here, 4 for the source name and 6 for its bounds and count, the destination
    // name starts at offset 12. writesBackAsRead checks the names at offsets 2 and 12.
    gene.updateTime = in.u16LittleEndian();
    gene.sourceLobe = in.text(4);
    gene.sourceLobeLowerBounds = in.u16LittleEndian();
    gene.sourceLobeUpperBounds = in.u16LittleEndian();
    gene.sourceLobeConnectionsCount = in.u16LittleEndian();
    gene.destinationLobe = in.text(4);
    gene.destinationLobeLowerBounds = in.u16LittleEndian();
    gene.destinationLobeUpperBounds = in.u16LittleEndian();
    gene.destinationLobeConnectionCount = in.u16LittleEndian();
    readBytes(in, gene, std::array{&G::migrates, &G::randomConnectionsCount, &G::sourceVar, &G::destVar,
                                   &G::initRuleAlways});
    in.fill(gene.spare);
    gene.initializeRule = svRuleC2e(in);
    gene.updateRule = svRuleC2e(in);
    return gene;
}

template <class Source>
OrganGene organ(Source& in, GeneBase&& base, std::uint8_t type, std::uint8_t subType) {
    using G = OrganGene;
    auto gene = withBase<G>(std::move(base));
    // One member stands for two records of equal layout, brain organ (0, 1) and organ (3, 0), so
    // it has to be told which it came from to report and write the right numbers.
    gene.geneType = type;
    gene.geneSubType = subType;
    readBytes(in, gene,
              std::array{&G::clockRate, &G::damageRate, &G::lifeForce, &G::bioTickStart, &G::atpDamageCoefficient});
    return gene;
}

// --- biochemical ---

template <class Source>
BiochemicalReceptorGene receptor(Source& in, GeneBase&& base) {
    using G = BiochemicalReceptorGene;
    auto gene = withBase<G>(std::move(base));
    readBytes(in, gene, std::array{&G::organ, &G::tissue, &G::locus, &G::chemical, &G::threshold, &G::nominal,
                                   &G::gain});
    // Both flags come from the same byte: peek(0) leaves it for the next line to consume. A byte
    // of 3 sets both; bits above those two are not kept.
    gene.inverted = (in.peek(0) & 1) != 0;
    gene.digital = (in.u8() & 2) != 0;
    return gene;
}

template <class Source>
BiochemicalEmitterGene emitter(Source& in, GeneBase&& base) {
    using G = BiochemicalEmitterGene;
    auto gene = withBase<G>(std::move(base));
    readBytes(in, gene,
              std::array{&G::organ, &G::tissue, &G::locus, &G::chemical, &G::threshold, &G::rate, &G::gain});
    // A byte of 5 sets clear and invert but not digital. Bits from 8 up have no field here.
    const auto flags = in.u8();
    gene.clear = (flags & 1) != 0;
    gene.digital = (flags & 2) != 0;
    gene.invert = (flags & 4) != 0;
    return gene;
}

template <class Source>
BiochemicalReactionGene reaction(Source& in, GeneBase&& base) {
    auto gene = withBase<BiochemicalReactionGene>(std::move(base));
    // In these pairs the amount comes before the chemical, so plainPair would swap the two values.
    for (auto& pair : gene.from) pair = reversedPair(in);
    for (auto& pair : gene.to) pair = reversedPair(in);
    gene.rate = in.u8();
    return gene;
}

template <class Source>
BiochemicalHalfLivesGene halfLives(Source& in, GeneBase&& base) {
    auto gene = withBase<BiochemicalHalfLivesGene>(std::move(base));
    in.fill(gene.halfLives);
    return gene;
}

template <class Source>
BiochemicalInitialConcentrationGene initialConcentration(Source& in, GeneBase&& base) {
    auto gene = withBase<BiochemicalInitialConcentrationGene>(std::move(base));
    gene.initialConcentration = plainPair(in);
    return gene;
}

// The rate lies between the two groups of pairs, so the three steps cannot be reordered.
template <class Source>
NeuroEmitterGene neuroEmitter(Source& in, GeneBase&& base) {
    auto gene = withBase<NeuroEmitterGene>(std::move(base));
    for (auto& pair : gene.lobeNeuron) pair = lobeNeuron(in);
    gene.rate = in.u8();
    for (auto& pair : gene.chemicals) pair = plainPair(in);
    return gene;
}

// --- creature ---

template <class Source>
CreatureStimulusGene stimulus(Source& in, GeneBase&& base) {
    using G = CreatureStimulusGene;
    auto gene = withBase<G>(std::move(base));
    readBytes(in, gene, std::array{&G::stimulus, &G::significance, &G::sensoryNeuron, &G::intensity});
    // The flags precede the drives, so this byte is held until the loop below has given each drive
    // its silent bit.
    const auto flags = in.u8();
    gene.modulate = (flags & 1) != 0;
    gene.addOffset = (flags & 2) != 0;
    gene.whenAsleep = (flags & 4) != 0;
    for (std::size_t i = 0; i < gene.driveAmounts.size(); ++i) {
        auto& entry = gene.driveAmounts[i];
        // Drive i owns bit 16 << i, so drive 2 owns 64. A flag byte of 0x41 means modulate, with
        // drive 2 silent. Bit 8 belongs to nothing.
        entry.silent = (flags & (16 << i)) != 0;
        entry.drive = in.u8();
        entry.amount = in.u8();
    }
    return gene;
}

template <class Source>
GenusGene genus(Source& in, GeneBase&& base) {
    auto gene = withBase<GenusGene>(std::move(base));
    // Both monikers have the width the version sets, and fixedBodyLength counts on the same
    // function.
    const auto width = GenusGene::monikerWidth(gene.version);
    gene.genus = in.u8();
    gene.mum = in.text(width);
    gene.dad = in.text(width);
    return gene;
}

template <class Source>
AppearanceGene appearance(Source& in, GeneBase&& base) {
    auto gene = withBase<AppearanceGene>(std::move(base));
    gene.part = in.u8();
    // The file holds the breed relative to a base that depends on the version; the member holds
    // the sum.
    gene.breed = AppearanceGene::breedBase(gene.version) + in.u8();
    // A version 1 body ends before this byte. Reading it anyway would swallow the first byte of
    // whatever follows.
    gene.genus = gene.version > 1 ? in.u8() : 0;
    return gene;
}

template <class Source>
PoseGene pose(Source& in, GeneBase&& base) {
    auto gene = withBase<PoseGene>(std::move(base));
    gene.poseNumber = in.u8();
    // The text's width depends on the version, so the body length does too.
    gene.pose = in.text(PoseGene::poseWidth(gene.version));
    return gene;
}

template <class Source>
GaitGene gait(Source& in, GeneBase&& base) {
    auto gene = withBase<GaitGene>(std::move(base));
    gene.drive = in.u8();
    // The number of bytes read is the size of the member's own array, which has to add up to the
    // fixed length of 9 with the drive byte.
    in.fill(gene.gait);
    return gene;
}

template <class Source>
InstinctGene instinct(Source& in, GeneBase&& base) {
    auto gene = withBase<InstinctGene>(std::move(base));
    for (auto& pair : gene.lobeNeurons) pair = lobeNeuron(in);
    gene.action = in.u8();
    gene.drive = in.u8();
    gene.level = in.u8();
    return gene;
}

template <class Source>
PigmentGene pigment(Source& in, GeneBase&& base) {
    auto gene = withBase<PigmentGene>(std::move(base));
    gene.color = in.u8();
    gene.amount = in.u8();
    // The extension is optional and follows the body directly, so only the marker tells whether it
    // is there. With it the body takes 2 + 4 + 2 = 8 bytes, without it 2, and the bytes that
    // follow stay unread for the next reader.
    if (in.isNextGext()) {
        in.skip(4);
        PigmentGeneExtension extension;
        extension.rotation = in.u8();
        extension.swap = in.u8();
        gene.extensionData = extension;
    }
    return gene;
}

template <class Source>
PigmentBleedGene pigmentBleed(Source& in, GeneBase&& base) {
    auto gene = withBase<PigmentBleedGene>(std::move(base));
    gene.rotation = in.u8();
    gene.swap = in.u8();
    return gene;
}

template <class Source>
FacialExpressionGene facialExpression(Source& in, GeneBase&& base) {
    auto gene = withBase<FacialExpressionGene>(std::move(base));
    // Two bytes here, one for the weight and two for each drive pair; the fixed length of 11
    // leaves room for four pairs.
    gene.expressionNumber = in.u16LittleEndian();
    gene.weight = in.u8();
    for (auto& pair : gene.drives) pair = plainPair(in);
    return gene;
}

// --- dispatch ---

constexpr std::array<std::uint8_t, 4> SUBTYPE_COUNTS = {3, 6, 9, 1};
// Indexed by the type, and only after readHead has found the type in range.
constexpr std::array<const char*, 4> TYPE_LABELS = {"Brain(0)", "Biochemical(1)", "Creature(2)", "Organ(3)"};

// The body's length where the layout fixes it. The pigment's depends on what follows it, and
// an old lobe of a version without a rule length must fail where its first rule begins.
std::optional<std::size_t> fixedBodyLength(std::uint8_t type, std::uint8_t subType, std::int32_t version) {
    // Expects a type and subtype already checked against SUBTYPE_COUNTS: the table lookup has no
    // bounds check, and the default branches take whatever is left. A length larger than the
    // layout would send complete bodies at the end of the file down the slower stream path.
    switch (type) {
        case C::GENE_TYPE_BRAIN:
            if (subType == C::GENE_SUBTYPE_BRAIN_ORGAN) return 5;
            if (subType == C::GENE_SUBTYPE_BRAIN_TRACT) return 128;
            if (version >= C::C2E_VERSION) return 121;
            // An old lobe has 9 + 1 + 2 * 15 = 40 single bytes. Version 1 adds nine rules, 112 in
            // all at 8 bytes a rule; version 2 adds thirteen, 196 at 12 bytes.
            if (version == C::C1_VERSION) return 112;
            if (version == C::C2_VERSION) return 196;
            // Only versions below 1 get this far.
            return std::nullopt;
        case C::GENE_TYPE_BIOCHEMICAL: {
            // Indexed by subtype. The receptor's 8, for example, is seven single bytes and the
            // flag byte.
            constexpr std::array<std::size_t, 6> lengths = {8, 8, 9, 256, 2, 15};
            return lengths[subType];
        }
        case C::GENE_TYPE_CREATURE:
            switch (subType) {
                case C::GENE_SUBTYPE_CREATURE_STIMULUS: return 13;
                // Follows the width function that the genus reader uses, so the two cannot drift
                // apart.
                case C::GENE_SUBTYPE_CREATURE_GENUS: return 1 + 2 * GenusGene::monikerWidth(version);
                case C::GENE_SUBTYPE_CREATURE_APPEARANCE: return version > 1 ? 3 : 2;
                case C::GENE_SUBTYPE_CREATURE_POSE: return 1 + PoseGene::poseWidth(version);
                case C::GENE_SUBTYPE_CREATURE_GAIT: return 9;
                case C::GENE_SUBTYPE_CREATURE_INSTINCT: return 9;
                case C::GENE_SUBTYPE_CREATURE_PIGMENT: return std::nullopt;
                case C::GENE_SUBTYPE_CREATURE_PIGMENT_BLEED: return 2;
                default: return 11;
            }
        default: return 5;
    }
}

// Calls `visitor` with std::type_identity of the member that reads a body of that type,
// subtype and version.
template <class Visitor>
decltype(auto) withMemberKind(std::uint8_t type, std::uint8_t subType, std::int32_t version, Visitor&& visitor) {
    using std::type_identity;
    // The single place that maps numbers to a member type: decoding and memberIndexOf both go
    // through it, so a kept record's index names the type it later decodes to. As in
    // fixedBodyLength, the defaults assume checked numbers.
    switch (type) {
        case C::GENE_TYPE_BRAIN:
            switch (subType) {
                case C::GENE_SUBTYPE_BRAIN_LOBE:
                    // The only choice here that depends on the version; subtype 0 of the brain is
                    // two unrelated layouts.
                    if (version < C::C2E_VERSION) return visitor(type_identity<OldBrainLobeGene>{});
                    return visitor(type_identity<NewBrainLobeGene>{});
                case C::GENE_SUBTYPE_BRAIN_ORGAN: return visitor(type_identity<OrganGene>{});
                default: return visitor(type_identity<BrainTractGene>{});
            }
        case C::GENE_TYPE_BIOCHEMICAL:
            switch (subType) {
                case C::GENE_SUBTYPE_BIOCHEMICAL_RECEPTOR: return visitor(type_identity<BiochemicalReceptorGene>{});
                case C::GENE_SUBTYPE_BIOCHEMICAL_EMITTER: return visitor(type_identity<BiochemicalEmitterGene>{});
                case C::GENE_SUBTYPE_BIOCHEMICAL_REACTION: return visitor(type_identity<BiochemicalReactionGene>{});
                case C::GENE_SUBTYPE_BIOCHEMICAL_HALF_LIVES: return visitor(type_identity<BiochemicalHalfLivesGene>{});
                case C::GENE_SUBTYPE_BIOCHEMICAL_INITIAL_CONCENTRATION:
                    return visitor(type_identity<BiochemicalInitialConcentrationGene>{});
                default: return visitor(type_identity<NeuroEmitterGene>{});
            }
        case C::GENE_TYPE_CREATURE:
            switch (subType) {
                case C::GENE_SUBTYPE_CREATURE_STIMULUS: return visitor(type_identity<CreatureStimulusGene>{});
                case C::GENE_SUBTYPE_CREATURE_GENUS: return visitor(type_identity<GenusGene>{});
                case C::GENE_SUBTYPE_CREATURE_APPEARANCE: return visitor(type_identity<AppearanceGene>{});
                case C::GENE_SUBTYPE_CREATURE_POSE: return visitor(type_identity<PoseGene>{});
                case C::GENE_SUBTYPE_CREATURE_GAIT: return visitor(type_identity<GaitGene>{});
                case C::GENE_SUBTYPE_CREATURE_INSTINCT: return visitor(type_identity<InstinctGene>{});
                case C::GENE_SUBTYPE_CREATURE_PIGMENT: return visitor(type_identity<PigmentGene>{});
                case C::GENE_SUBTYPE_CREATURE_PIGMENT_BLEED: return visitor(type_identity<PigmentBleedGene>{});
                default: return visitor(type_identity<FacialExpressionGene>{});
            }
        default: return visitor(type_identity<OrganGene>{});
    }
}

// Picks the reader at compile time, so each instantiation contains one return and has one return
// type. A kind without a branch of its own falls to the last one. Only the organ needs the type
// and subtype passed on.
template <class Member, class Source>
Member readMember(Source& in, GeneBase&& base, std::uint8_t type, std::uint8_t subType) {
    if constexpr (std::is_same_v<Member, OldBrainLobeGene>) return oldBrainLobe(in, std::move(base));
    else if constexpr (std::is_same_v<Member, NewBrainLobeGene>) return newBrainLobe(in, std::move(base));
    else if constexpr (std::is_same_v<Member, OrganGene>) return organ(in, std::move(base), type, subType);
    else if constexpr (std::is_same_v<Member, BrainTractGene>) return brainTract(in, std::move(base));
    else if constexpr (std::is_same_v<Member, BiochemicalReceptorGene>) return receptor(in, std::move(base));
    else if constexpr (std::is_same_v<Member, BiochemicalEmitterGene>) return emitter(in, std::move(base));
    else if constexpr (std::is_same_v<Member, BiochemicalReactionGene>) return reaction(in, std::move(base));
    else if constexpr (std::is_same_v<Member, BiochemicalHalfLivesGene>) return halfLives(in, std::move(base));
    else if constexpr (std::is_same_v<Member, BiochemicalInitialConcentrationGene>) {
        return initialConcentration(in, std::move(base));
    } else if constexpr (std::is_same_v<Member, NeuroEmitterGene>) return neuroEmitter(in, std::move(base));
    else if constexpr (std::is_same_v<Member, CreatureStimulusGene>) return stimulus(in, std::move(base));
    else if constexpr (std::is_same_v<Member, GenusGene>) return genus(in, std::move(base));
    else if constexpr (std::is_same_v<Member, AppearanceGene>) return appearance(in, std::move(base));
    else if constexpr (std::is_same_v<Member, PoseGene>) return pose(in, std::move(base));
    else if constexpr (std::is_same_v<Member, GaitGene>) return gait(in, std::move(base));
    else if constexpr (std::is_same_v<Member, InstinctGene>) return instinct(in, std::move(base));
    else if constexpr (std::is_same_v<Member, PigmentGene>) return pigment(in, std::move(base));
    else if constexpr (std::is_same_v<Member, PigmentBleedGene>) return pigmentBleed(in, std::move(base));
    else return facialExpression(in, std::move(base));
}

// Reads the body into its member and hands the member to `keep`.
template <class Source, class Keep>
auto readBody(Source& in, GeneBase&& base, std::uint8_t type, std::uint8_t subType, Keep&& keep) {
    // The version is read from `base` before the lambda runs and moves `base` away. One branch of
    // withMemberKind calls the lambda, once, so the move happens once.
    return withMemberKind(type, subType, base.version, [&](auto kind) {
        return keep(readMember<typename decltype(kind)::type>(in, std::move(base), type, subType));
    });
}

// Brain subtype 0 gives 1 (OldBrainLobeGene) at version 2 and 0 (NewBrainLobeGene) at version 3.
// Reordering GeneVariant changes these numbers, which are therefore computed and not written out.
std::size_t memberIndexOf(std::uint8_t type, std::uint8_t subType, std::int32_t version) {
    return withMemberKind(type, subType, version, [](auto kind) -> std::size_t {
        return IndexOf<typename decltype(kind)::type, GeneVariant>::value;
    });
}

// Whether the member that reads this body writes it back byte for byte. A text field (genus
// monikers, pose, tract lobe names) may not as soon as it holds a byte above ASCII: such a byte
// may decode to fewer characters, which fails the member's checks, or come back as another
// byte. And four members keep fewer bits of one byte than it holds, and their writes drop the
// rest on purpose. A body for which this is false is decoded at once.
bool writesBackAsRead(std::uint8_t type, std::uint8_t subType, std::int32_t version, bytes::ByteSpan body) {
    // The text from `offset`, `length` bytes long (to the end when absent), is ASCII.
    const auto asciiText = [body](std::size_t offset, std::optional<std::size_t> length = std::nullopt) {
        const auto text = body.subspan(offset, length.value_or(body.size() - offset));
        return std::all_of(text.begin(), text.end(), [](std::uint8_t b) { return b < 0x80; });
    };
    // The byte at `offset` has no bit set beyond those of `kept`, the bits its member keeps.
    const auto keepsAllOf = [body](std::size_t offset, std::uint8_t kept) { return (body[offset] & ~kept) == 0; };
    // Expects the whole body, since the offsets below are used without a length check. A new field
    // that drops bits or decodes text needs a case here, or a kept record would be written back
    // differently from its decoded member.
    switch (type) {
        case C::GENE_TYPE_BRAIN:
            // A tract's lobe names follow its update time and its three source bounds.
            if (subType == C::GENE_SUBTYPE_BRAIN_TRACT) return asciiText(2, 4) && asciiText(12, 4);
            // A version-3 lobe keeps initRuleAlways as a boolean.
            if (subType == C::GENE_SUBTYPE_BRAIN_LOBE && version >= C::C2E_VERSION) return keepsAllOf(17, 0x01);
            // Old lobes and brain organs hold whole bytes only, the lobe's flag byte included.
            return true;
        case C::GENE_TYPE_BIOCHEMICAL:
            // Offset 7 is the flag byte, after seven single bytes, in both of these kinds. An
            // emitter byte of 0x0D has bit 8 outside 0x07, so that body is decoded at once.
            if (subType == C::GENE_SUBTYPE_BIOCHEMICAL_RECEPTOR) return keepsAllOf(7, 0x03);
            if (subType == C::GENE_SUBTYPE_BIOCHEMICAL_EMITTER) return keepsAllOf(7, 0x07);
            return true;
        case C::GENE_TYPE_CREATURE:
            // After the genus, or the pose number, the rest is text.
            if (subType == C::GENE_SUBTYPE_CREATURE_GENUS || subType == C::GENE_SUBTYPE_CREATURE_POSE) {
                return asciiText(1);
            }
            // Flag bit 8 is the one the stimulus reader gives to no field, so only that bit rules
            // the record out.
            if (subType == C::GENE_SUBTYPE_CREATURE_STIMULUS) return keepsAllOf(4, 0xF7);
            return true;
        default: return true;
    }
}

// What precedes a gene's body; small, so that it costs nothing to make and pass on.
struct RecordHead {
    std::uint8_t type = 0;
    std::uint8_t subType = 0;
    // Becomes geneIndexOfType of the decoded gene.
    std::uint8_t number = 0;
    GeneHeader header;
};

// Type, subtype (each checked before the next byte is read), number and header.
template <class Source>
RecordHead readHead(Source& in, std::int64_t typeOffset, std::int32_t version) {
    // Must consume exactly headLengthOf(version) bytes, because readGeneRecord places the body by
    // that length.
    RecordHead head;
    head.type = in.u8();
    // Thrown before the subtype is read, so a bad type is reported even where the stream ends
    // right after it.
    if (head.type >= SUBTYPE_COUNTS.size()) {
        throw GenomeParseException("Invalid gene type: " + std::to_string(head.type) + " @ " +
                                   std::to_string(typeOffset));
    }
    head.subType = in.u8();
    // The bound depends on the type: subtype 5 is valid for biochemical and creature genes, not
    // for brain or organ genes.
    if (head.subType >= SUBTYPE_COUNTS[head.type]) {
        throw GenomeParseException(std::string("Failed to understand gene type: ") + TYPE_LABELS[head.type] + "->[" +
                                   std::to_string(head.subType) + "]");
    }
    head.number = in.u8();
    auto& header = head.header;
    header.gameVersion = version;
    header.generation = in.u8();
    header.switchOnTimeInt = in.u8();
    header.flags = GeneFlags::fromByte(in.u8());
    // Absent, not zero, when the version has no such byte, which keeps the header equal to what
    // that layout can hold.
    header.mutationWeighting = version > 1 ? std::optional<std::uint8_t>(in.u8()) : std::nullopt;
    header.geneVariant = version > 2 ? std::optional<std::uint8_t>(in.u8()) : std::nullopt;
    return head;
}

// Six bytes are common to all versions: type, subtype, number, generation, switch-on time and
// flags. That makes 6 at version 1, 7 at version 2 and 8 at version 3.
std::size_t headLengthOf(std::int32_t version) { return 6 + (version > 1 ? 1 : 0) + (version > 2 ? 1 : 0); }

// What the fast path needs of a kind, looked up instead of worked out for every record.
struct KindLayout {
    // Zero can stand for "not fixed" because no body of a fixed length is empty.
    std::size_t bodyLength = 0;  // 0: not fixed
    std::size_t memberIndex = 0;
};
using KindLayouts = std::array<std::array<KindLayout, 9>, SUBTYPE_COUNTS.size()>;  // [type][subtype]

// Every row has nine cells, as many as the creature type needs; cells past a type's own count stay
// zero. At version 3, cell [0][2] holds length 128 and index 3, the tract.
KindLayouts kindLayoutsOf(std::int32_t version) {
    KindLayouts layouts{};
    for (std::uint8_t type = 0; type < SUBTYPE_COUNTS.size(); ++type) {
        for (std::uint8_t subType = 0; subType < SUBTYPE_COUNTS[type]; ++subType) {
            layouts[type][subType] = {fixedBodyLength(type, subType, version).value_or(0),
                                      memberIndexOf(type, subType, version)};
        }
    }
    return layouts;
}

// The layouts of versions 1 to 3; none for the versions no game wrote.
const KindLayouts* kindLayouts(std::int32_t version) {
    // Built on the first call and not changed afterwards. The language makes this initialization
    // happen once even when several threads arrive together, so parses can share the tables.
    static const std::array<KindLayouts, 3> layouts = {kindLayoutsOf(1), kindLayoutsOf(2), kindLayoutsOf(3)};
    return version >= 1 && version <= 3 ? &layouts[static_cast<std::size_t>(version - 1)] : nullptr;
}

}  // namespace

// Expects the reader to stand on the type byte, and leaves it just after the body. Used for a
// record that must be decoded now; malformed numbers, missing bytes and broken invariants all
// leave as exceptions.
Gene readGeneRecord(Reader& reader, std::int32_t version, std::int32_t geneIndex, GeneArena& arena) {
    const auto typeOffset = reader.position();
    const auto headLength = headLengthOf(version);
    const auto head = readBlockOrStream(reader, typeOffset, headLength,
                                        [&](auto& in) { return readHead(in, typeOffset, version); });
    // Where the stream already stands after the head; it serves as the origin for error positions
    // and for stepping back.
    const auto bodyOffset = typeOffset + static_cast<std::int64_t>(headLength);
    return readBlockOrStream(reader, bodyOffset, fixedBodyLength(head.type, head.subType, version), [&](auto& in) {
        // The note and the stray bytes are not given, so they start out empty. keep() checks the
        // member before storing it, so a member that fails is never added to the arena.
        return readBody(in, GeneBase{version, geneIndex, head.number, head.header}, head.type, head.subType,
                        [&arena](auto&& member) { return arena.keep(std::move(member)); });
    });
}

// Tries to keep the record without decoding it. An empty result is no error: it means that the
// record needs readGeneRecord, either to decode it or to report what is wrong. `length` is set
// only on success and covers head and body.
std::optional<Gene> keepRecordAsRead(GeneArena& arena, std::size_t offset, std::int32_t version,
                                     std::int32_t geneIndex, std::size_t& length) {
    const auto* layouts = kindLayouts(version);
    // An offset past the end is pulled back to it, because subspan must not start beyond the file;
    // `rest` is then empty and the next check declines.
    const auto rest = arena.file().subspan(std::min(offset, arena.file().size()));
    const auto headLength = headLengthOf(version);
    if (layouts == nullptr || rest.size() < headLength) return std::nullopt;
    const std::uint8_t type = rest[0];
    const std::uint8_t subType = rest[1];
    // The same limits as in readHead, but without throwing, and tested before the table lookup,
    // which has no bounds check.
    if (type >= SUBTYPE_COUNTS.size() || subType >= SUBTYPE_COUNTS[type]) return std::nullopt;
    const auto& layout = (*layouts)[type][subType];
    // The pigment stops here, having no fixed length. The subtraction cannot wrap, as `rest` was
    // found to hold at least the head.
    if (layout.bodyLength == 0 || rest.size() - headLength < layout.bodyLength) return std::nullopt;
    if (!writesBackAsRead(type, subType, version, rest.subspan(headLength, layout.bodyLength))) return std::nullopt;
    // A version 3 receptor gives 8 + 8 = 16. The longest record, the half-lives, gives 8 + 256 =
    // 264, which fits the 16-bit length a KeptRecord stores.
    length = headLength + layout.bodyLength;
    return arena.keepRecord(offset, length, version, geneIndex, layout.memberIndex);
}

// Decodes under a lock the first time and afterwards only tests a flag. The returned reference
// stays good as long as the record lives, since member_ is not replaced once decoded_ is set.
const Shared<GeneVariant>::type& KeptRecord::member() const {
    // The acquire pairs with the release store below: a thread that sees true also sees member_
    // and everything it points to.
    if (decoded_.load(std::memory_order_acquire)) return *member_;
    // Decoding is short and rare enough for one lock over every record.
    static std::mutex decoding;
    // Not recursive, so nothing that runs while it is held may ask another undecoded record for
    // its member.
    const std::lock_guard lock(decoding);
    // Asked again because another thread may have finished while this one waited. The lock already
    // orders the two, so a relaxed load is enough.
    if (!decoded_.load(std::memory_order_relaxed)) {
        BlockSource in(record(), 0);
        // Leaves the source at the first byte of the body, so the same source goes on to readBody.
        // The type and subtype passed their checks when the record was kept, so those throws are
        // not expected here.
        const auto head = readHead(in, 0, version_);
        GeneBase base{version_, geneIndex_, head.number, head.header};
        // Copied and not moved, because the record goes on answering for its stray bytes itself.
        // Bytes appended after this point would be missing from the member.
        base.unexpectedInvalidTrailingData = trailing_;
        // The lambda names its return type so that the shared pointer of every kind converts to
        // one variant, at the position memberIndex_ already holds.
        member_ = std::make_unique<Shared<GeneVariant>::type>(readBody(
            in, std::move(base), head.type, head.subType, [](auto&& member) -> Shared<GeneVariant>::type {
                using Member = std::decay_t<decltype(member)>;
                // The check that GeneArena::keep makes for genes decoded at once. If it throws,
                // decoded_ stays false, the lock is released and the next call decodes again.
                if constexpr (requires { member.checkInvariants(); }) member.checkInvariants();
                return std::make_shared<Member>(std::move(member));
            }));
        // Stored last, as it lets other threads read member_ without the lock.
        decoded_.store(true, std::memory_order_release);
    }
    return *member_;
}

}  // namespace ovicraft::genetics::detail
