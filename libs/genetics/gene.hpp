#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/bytes.hpp"
#include "genetics/appearance_gene.hpp"
#include "genetics/biochemical_genes.hpp"
#include "genetics/boxed.hpp"
#include "genetics/brain_lobe_genes.hpp"
#include "genetics/brain_tract_gene.hpp"
#include "genetics/creature_genes.hpp"
#include "genetics/gene_base.hpp"
#include "genetics/genus_gene.hpp"
#include "genetics/organ_gene.hpp"

namespace ovicraft::genetics {

// The members of the gene family, one per kind (OrganGene serves both the organ and the brain
// organ). A Gene holds one of them.
using GeneVariant = std::variant<NewBrainLobeGene, OldBrainLobeGene, OrganGene, BrainTractGene,
                                 BiochemicalReceptorGene, BiochemicalEmitterGene, BiochemicalReactionGene,
                                 BiochemicalHalfLivesGene, BiochemicalInitialConcentrationGene, NeuroEmitterGene,
                                 CreatureStimulusGene, GenusGene, AppearanceGene, PoseGene, GaitGene, InstinctGene,
                                 PigmentGene, PigmentBleedGene, FacialExpressionGene>;

namespace detail {
template <class T, class Variant>
struct IsAlternative;
template <class T, class... Members>
struct IsAlternative<T, std::variant<Members...>> : std::bool_constant<(std::is_same_v<T, Members> || ...)> {};
template <class Variant>
struct Shared;
template <class... Members>
struct Shared<std::variant<Members...>> {
    using type = std::variant<std::shared_ptr<Members>...>;
};
// The position of T among the variant's members.
template <class T, class Variant>
struct IndexOf;
template <class T, class... Members>
struct IndexOf<T, std::variant<Members...>> {
    static constexpr std::size_t value = [] {
        constexpr bool matches[] = {std::is_same_v<T, Members>...};
        std::size_t index = 0;
        while (!matches[index]) ++index;
        return index;
    }();
};
class GenomeWalk;
class GeneArena;

// A gene record a parse kept as it read it: its type, subtype, number and header (already
// checked) and a body whose every byte was there and which its member writes back unchanged.
// The member is decoded from those bytes the first time anyone asks for it, once, whichever
// thread asks; until then the record costs no decoding, and a gene nobody changed is written
// back from its bytes. Kept small: a parse keeps thousands.
class KeptRecord {
public:
    // `record` runs from the type byte to the end of the body, in the arena's copy of the file.
    KeptRecord(bytes::ByteSpan record, std::int32_t version, std::int32_t geneIndex, std::size_t memberIndex)
        : data_(record.data()),
          geneIndex_(geneIndex),
          length_(static_cast<std::uint16_t>(record.size())),
          version_(static_cast<std::uint8_t>(version)),
          memberIndex_(static_cast<std::uint8_t>(memberIndex)) {}
    // Only the parser moves a record, into its arena's blocks, before anyone can decode it.
    KeptRecord(KeptRecord&& other) noexcept
        : data_(other.data_),
          geneIndex_(other.geneIndex_),
          length_(other.length_),
          version_(other.version_),
          memberIndex_(other.memberIndex_),
          trailing_(std::move(other.trailing_)) {}
    KeptRecord(const KeptRecord&) = delete;
    KeptRecord& operator=(const KeptRecord&) = delete;
    KeptRecord& operator=(KeptRecord&&) = delete;
    ~KeptRecord() = default;

    bytes::ByteSpan record() const { return {data_, length_}; }
    std::size_t memberIndex() const { return memberIndex_; }
    // Stray bytes a lenient parse found after the record; the decoded member carries a copy.
    const Boxed<std::vector<bytes::Bytes>>& unexpectedInvalidTrailingData() const { return trailing_; }
    // Only while the parser still holds the record alone, before anything can decode it.
    void appendUnexpectedTrailingData(bytes::ByteSpan data) {
        if (!trailing_) trailing_.emplace();
        trailing_->emplace_back(data.begin(), data.end());
    }

    // The member, decoded on the first call (defined beside the record reader).
    const Shared<GeneVariant>::type& member() const;

private:
    const std::uint8_t* data_;
    std::int32_t geneIndex_;
    std::uint16_t length_;
    std::uint8_t version_;
    std::uint8_t memberIndex_;
    mutable std::atomic<bool> decoded_ = false;
    Boxed<std::vector<bytes::Bytes>> trailing_;
    mutable std::unique_ptr<Shared<GeneVariant>::type> member_;
};
}  // namespace detail

template <class T>
concept GeneMember = detail::IsAlternative<T, GeneVariant>::value;

// A gene of the closed family. A member becomes a Gene only after it has passed its own
// invariant checks, and a Gene hands out its member read-only, so every gene a genome holds
// can be written as a well-formed record. Being immutable, the member is shared between
// copies: copying a genome's genes costs no copy of their bodies. A parsed genome's members
// live in one arena per parse (detail::GeneArena) that its genes share, so a parse of
// thousands of genes makes a few dozen allocations rather than one per gene. Most parsed genes
// are kept as the record that was read and decoded only when their member is first asked for
// (which kind a gene is needs no decoding); such a gene, unchanged, is written back as it was read.
class Gene {
public:
    // Fails with GeneFormatException (or, for an old lobe of an unknown version,
    // GenomeParseException) when the member breaks its invariants.
    template <GeneMember Member>
    Gene(Member member)  // NOLINT(google-explicit-constructor): members convert to genes
        : value_(checkedShare(std::move(member))) {}

    template <GeneMember Member>
    bool is() const {
        return memberIndex() == detail::IndexOf<Member, GeneVariant>::value;
    }
    template <GeneMember Member>
    const Member* getIf() const {
        if (!is<Member>()) return nullptr;
        return std::get<std::shared_ptr<Member>>(shared()).get();
    }
    // Calls `visitor` with the member, as a const reference of its own type.
    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit([&visitor](const auto& shared) -> decltype(auto) { return visitor(std::as_const(*shared)); },
                          shared());
    }
    // The position of the member's type in GeneVariant.
    std::size_t memberIndex() const { return record_ ? record_->memberIndex() : value_.index(); }

    // The record as a parse read it, from the type byte to the end of the body, for a parsed
    // gene kept undecoded; empty for every other gene (made in memory, edited, or decoded at
    // once because its body could fail its checks).
    bytes::ByteSpan recordAsRead() const;

    // The members every kind shares.
    const GeneBase& base() const;
    std::int32_t version() const { return base().version; }
    std::int32_t geneIndex() const { return base().geneIndex; }
    std::optional<std::uint8_t> geneIndexOfType() const { return base().geneIndexOfType; }
    const GeneHeader& geneHeader() const { return base().geneHeader; }
    std::optional<std::uint8_t> geneVariant() const { return base().geneVariant(); }
    const Boxed<GeneNote>& note() const { return base().note; }
    const Boxed<std::vector<bytes::Bytes>>& unexpectedInvalidTrailingData() const;

    std::uint8_t geneType() const;
    std::uint8_t geneSubType() const;
    std::string_view typeName() const;
    std::string_view subtypeName() const;

    // The body only; the record's marker and header are the writer's job.
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    Gene withGeneHeader(const GeneHeader& header) const;
    Gene withNote(std::optional<GeneNote> note) const;

    // Equal when the members are of one kind and equal.
    bool operator==(const Gene& other) const;

private:
    // The parser attaches the stray bytes it finds after a gene it has just read.
    friend class detail::GenomeWalk;
    void appendUnexpectedTrailingData(bytes::ByteSpan data);

    // The parser keeps the members it has checked in an arena and shares them from there.
    friend class detail::GeneArena;
    struct Checked {};
    template <GeneMember Member>
    Gene(std::shared_ptr<Member> checked, Checked) : value_(std::move(checked)) {}
    Gene(std::shared_ptr<detail::KeptRecord> record, Checked);

    // The member, decoding a kept record the first time.
    const detail::Shared<GeneVariant>::type& shared() const;

    template <class Member>
    static std::shared_ptr<Member> checkedShare(Member&& member) {
        if constexpr (requires { member.checkInvariants(); }) member.checkInvariants();
        return std::make_shared<Member>(std::move(member));
    }

    // Either the member, or (then value_ is unused) the kept record it is decoded from.
    detail::Shared<GeneVariant>::type value_;
    std::shared_ptr<detail::KeptRecord> record_;
};

}  // namespace ovicraft::genetics
