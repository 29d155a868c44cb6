#include "state/dedur_state.hpp"

#include "state/project_scan.hpp"

namespace ovicraft::state {

DedurState::DedurState(const DedurState& other)
    : projectFolder(other.projectFolder),
      name(other.name),
      breedSlot(other.breedSlot),
      defaultGenomeFile(other.defaultGenomeFile),
      motherGenomeFile(other.motherGenomeFile),
      fatherGenomeFile(other.fatherGenomeFile),
      genomeGenus(other.genomeGenus),
      maleGlyph(other.maleGlyph),
      femaleGlyph(other.femaleGlyph),
      outputFile(other.outputFile),
      spriteFiles(other.spriteFiles),
      projectFiles(other.projectFiles) {}

DedurState& DedurState::operator=(const DedurState& other) {
    if (this != &other) {
        DedurState copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool DedurState::operator==(const DedurState& other) const {
    return projectFolder == other.projectFolder && name == other.name && breedSlot == other.breedSlot &&
           defaultGenomeFile == other.defaultGenomeFile && motherGenomeFile == other.motherGenomeFile &&
           fatherGenomeFile == other.fatherGenomeFile && genomeGenus == other.genomeGenus &&
           maleGlyph == other.maleGlyph && femaleGlyph == other.femaleGlyph && outputFile == other.outputFile &&
           spriteFiles == other.spriteFiles;
}

std::optional<creatures::BreedKey> DedurState::breedKey() const {
    if (!breedSlot) return std::nullopt;
    return creatures::BreedKey{.genus = breedSlot->genus, .breed = breedSlot->breed};
}

std::vector<genome::BreedSlot> DedurState::getAvailableSlots() const { return availableSlots(spriteFiles); }

}  // namespace ovicraft::state
