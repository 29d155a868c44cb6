/*
 * Copies and compares state records and makes their ATT list and statistics on first request. Both
 * caches live in the derived part, under its mutex, and later calls get the same object. The
 * statistics build on the ATT cache, so stats asks attFiles for it first. Copying a record leaves
 * the caches behind, because the copy's fields may then be changed.
 */
#include "state/dedur_state.hpp"

#include "state/project_scan.hpp"

namespace ovicraft::state {

// The derived part is left out on purpose, so the copy gets a new, empty one. A new field must be
// added here and, if it counts for equality, in operator== too.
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
        // Going through a copy brings in an empty derived part, which replaces values worked out
        // from the old fields.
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
    return compile::slotKeyOf(*breedSlot);
}

std::vector<genome::BreedSlot> DedurState::getAvailableSlots() const { return availableSlots(spriteFiles); }

// The getters below hold copies of what they read: a task may still ask a cache after the
// record that made it is gone.

std::shared_ptr<compile::AttFilesCache> DedurState::attFiles() const {
    std::lock_guard lock(derived_->mutex);
    if (!derived_->attFiles) {
        derived_->attFiles = std::make_shared<compile::AttFilesCache>(
            [files = projectFiles, folder = projectFolder,
             slot = breedSlot]() -> std::optional<std::vector<std::string>> {
                // The file system is asked for when the list is made, not when the cache is.
                // Without it or a project folder there is no list.
                const auto fs = files ? files->vfs() : nullptr;
                if (!fs || !folder) return std::nullopt;
                return listAttFiles(*fs, *folder, slot);
            });
    }
    return derived_->attFiles;
}

std::shared_ptr<StatsCache> DedurState::stats() const {
    // Fetched before the lock: attFiles takes the same mutex, which a thread cannot lock twice.
    auto atts = attFiles();
    std::lock_guard lock(derived_->mutex);
    if (!derived_->stats) {
        // Sprite files not scanned yet count as an empty list.
        derived_->stats = std::make_shared<StatsCache>(
            [sprites = spriteFilesOfSlot(spriteFiles.value_or(std::vector<std::string>{}), breedSlot),
             atts = std::move(atts)] {
                return computeStats(sprites, atts->getData());
            });
    }
    return derived_->stats;
}

}  // namespace ovicraft::state
