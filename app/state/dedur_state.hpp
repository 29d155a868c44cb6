#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "compile/compile_data.hpp"
#include "creatures/breed_key.hpp"
#include "genome/breed_slot.hpp"
#include "genome/genome_file.hpp"
#include "glyphs/glyph.hpp"
#include "project/project_file_system_holder.hpp"
#include "cache/data_cache.hpp"

namespace ovicraft::state {

using StatsCache = cache::DataCache<std::vector<compile::AgeGenderStats>>;

// DedurState: the application's state (see docs/glossary.md). An immutable record, replaced and never changed once the store
// holds it. Equality is over the fields; the values a record works out on first use (ATT
// list, statistics, compile data) belong to that record alone: a copy starts without them.
class DedurState {
public:
    std::optional<std::string> projectFolder;
    std::optional<std::string> name;
    std::optional<genome::BreedSlot> breedSlot;
    std::optional<genome::GenomeFile> defaultGenomeFile;
    std::optional<genome::GenomeFile> motherGenomeFile;
    std::optional<genome::GenomeFile> fatherGenomeFile;
    std::int32_t genomeGenus = 0;  // 0 Norn, 1 Grendel, 2 Ettin, 3 Geat
    std::optional<glyphs::Glyph> maleGlyph;
    std::optional<glyphs::Glyph> femaleGlyph;
    std::optional<std::string> outputFile;
    std::optional<std::vector<std::string>> spriteFiles;  // absent until a scan delivered them

    // Where records reach the project's files (the application's one holder). Carried from
    // record to record; no part of equality.
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles;

    DedurState() = default;
    explicit DedurState(std::shared_ptr<project::ProjectFileSystemHolder> files) : projectFiles(std::move(files)) {}
    DedurState(const DedurState& other);
    DedurState& operator=(const DedurState& other);
    // A moved record keeps what it worked out: it is the same record.
    DedurState(DedurState&&) noexcept = default;
    DedurState& operator=(DedurState&&) noexcept = default;

    bool operator==(const DedurState& other) const;

    // The slot's genus and breed as a key; nothing without a slot.
    std::optional<creatures::BreedKey> breedKey() const;

    // The (genus, breed) pairs the sprite files offer, in order of first appearance.
    std::vector<genome::BreedSlot> getAvailableSlots() const;
    // The slot's ATT files, listed on first request.
    std::shared_ptr<compile::AttFilesCache> attFiles() const;
    // Per age and gender, the parts with sprite and ATT files; worked out on first request.
    std::shared_ptr<StatsCache> stats() const;

    // The words for the compile inputs that are missing, in a fixed order.
    std::vector<std::string> getMissing(bool glyphsNotNull) const;
    // The compile input, prepared once per record (then only the output file follows the
    // request); MissingCompileParametersException while inputs are missing.
    compile::CompileData toCompileData(bool glyphsNotNull, const std::string& outputFile) const;

private:
    struct Derived {
        std::mutex mutex;
        std::shared_ptr<compile::AttFilesCache> attFiles;
        std::shared_ptr<StatsCache> stats;
        std::optional<compile::CompileData> compileData;
    };

    std::shared_ptr<Derived> derived_ = std::make_shared<Derived>();
};

using StatePtr = std::shared_ptr<const DedurState>;

}  // namespace ovicraft::state
