#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/appearance_gene.hpp"
#include "genetics/biochemical_genes.hpp"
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
class GenomeWalk;
class GeneArena;
}  // namespace detail

template <class T>
concept GeneMember = detail::IsAlternative<T, GeneVariant>::value;

// A gene of the closed family. A member becomes a Gene only after it has passed its own
// invariant checks, and a Gene hands out its member read-only, so every gene a genome holds
// can be written as a well-formed record. Being immutable, the member is shared between
// copies: copying a genome's genes costs no copy of their bodies. A parsed genome's members
// live in one arena per parse (detail::GeneArena) that its genes share, so a parse of
// thousands of genes makes a few dozen allocations rather than one per gene.
class Gene {
public:
    // Fails with GeneFormatException (or, for an old lobe of an unknown version,
    // GenomeParseException) when the member breaks its invariants.
    template <GeneMember Member>
    Gene(Member member)  // NOLINT(google-explicit-constructor): members convert to genes
        : value_(checkedShare(std::move(member))) {}

    template <GeneMember Member>
    bool is() const {
        return std::holds_alternative<std::shared_ptr<Member>>(value_);
    }
    template <GeneMember Member>
    const Member* getIf() const {
        const auto* shared = std::get_if<std::shared_ptr<Member>>(&value_);
        return shared != nullptr ? shared->get() : nullptr;
    }
    // Calls `visitor` with the member, as a const reference of its own type.
    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit([&visitor](const auto& shared) -> decltype(auto) { return visitor(std::as_const(*shared)); },
                          value_);
    }
    // The position of the member's type in GeneVariant.
    std::size_t memberIndex() const { return value_.index(); }

    // The members every kind shares.
    const GeneBase& base() const;
    std::int32_t version() const { return base().version; }
    std::int32_t geneIndex() const { return base().geneIndex; }
    std::optional<std::uint8_t> geneIndexOfType() const { return base().geneIndexOfType; }
    const GeneHeader& geneHeader() const { return base().geneHeader; }
    std::optional<std::uint8_t> geneVariant() const { return base().geneVariant(); }
    const Boxed<GeneNote>& note() const { return base().note; }
    const Boxed<std::vector<bytes::Bytes>>& unexpectedInvalidTrailingData() const {
        return base().unexpectedInvalidTrailingData;
    }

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

    template <class Member>
    static std::shared_ptr<Member> checkedShare(Member&& member) {
        if constexpr (requires { member.checkInvariants(); }) member.checkInvariants();
        return std::make_shared<Member>(std::move(member));
    }

    detail::Shared<GeneVariant>::type value_;
};

}  // namespace ovicraft::genetics
