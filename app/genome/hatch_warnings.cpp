/*
 * Looks through a parsed genome for two conditions that retargeting leaves in place and words a
 * warning for each. genusExpression finds the sexes with a genus gene in force at conception, and
 * extendedPigmentGenes counts the pigment genes that carry an extension. The genus warning comes
 * first, and a genome with neither condition gives an empty list.
 */
#include "genome/hatch_warnings.hpp"

#include "creatures/breed_key.hpp"
#include "genetics/creature_genes.hpp"
#include "genetics/genus_gene.hpp"

namespace ovicraft::genome {

namespace {

// The life stage whose genes the game reads when a creature is conceived.
constexpr std::uint8_t EMBRYO = 0;

// Both start false, so a genome without a genus gene counts as expressed for neither sex.
struct GenusExpression {
    bool males = false;
    bool females = false;
};

GenusExpression genusExpression(const genetics::Genome& genome) {
    GenusExpression expressed;
    for (const auto& gene : genome) {
        if (!gene.is<genetics::GenusGene>()) continue;
        const auto& header = gene.geneHeader();
        if (header.switchOnTimeInt != EMBRYO || header.flags.notExpressed) continue;
        // A gene limited to neither sex counts for both. Results add up over the genes, so one for
        // males only and another for females only together cover both.
        expressed.males = expressed.males || !header.flags.femaleOnly;
        expressed.females = expressed.females || !header.flags.maleOnly;
    }
    return expressed;
}

std::size_t extendedPigmentGenes(const genetics::Genome& genome) {
    std::size_t count = 0;
    for (const auto& gene : genome) {
        if (const auto* pigment = gene.getIf<genetics::PigmentGene>(); pigment && pigment->extensionData) ++count;
    }
    return count;
}

// A genus without a name is shown by its number.
std::string genusText(std::int32_t genus) {
    const auto name = creatures::getGenusString(genus);
    return name ? *name : "genus " + std::to_string(genus);
}

}  // namespace

std::vector<std::string> hatchWarnings(const genetics::Genome& genome, std::int32_t genomeGenus,
                                       std::string_view shownAs) {
    std::vector<std::string> warnings;
    const auto expressed = genusExpression(genome);
    if (!expressed.males || !expressed.females) {
        // Names the sexes left out, not those covered: when only males are expressed, the text
        // says "females".
        const std::string who = expressed.males ? "females" : expressed.females ? "males" : "either sex";
        warnings.push_back("Genome " + std::string(shownAs) + " has no genus gene expressed at conception for " +
                           who + " (one switched on at the embryo stage, not dormant): the genus " +
                           genusText(genomeGenus) + " written for the slot would not take effect");
    }
    if (const auto extended = extendedPigmentGenes(genome); extended > 0) {
        warnings.push_back("Genome " + std::string(shownAs) + " has " + std::to_string(extended) +
                           " pigment gene" + (extended == 1 ? "" : "s") +
                           " with a \"gext\" extension: the game reads it, but other engines refuse such a "
                           "genome and would not hatch the egg");
    }
    return warnings;
}

}  // namespace ovicraft::genome
