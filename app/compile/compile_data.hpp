#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "creatures/breed_key.hpp"
#include "errors/exception.hpp"
#include "genome/breed_slot.hpp"
#include "genome/genome_file.hpp"
#include "glyphs/glyph.hpp"
#include "cache/data_cache.hpp"

namespace ovicraft::compile {

// The letters of the body parts that the statistics count.
inline constexpr std::string_view ALL_PARTS = "ABCDEFGHIJKLMN";

// What one age and gender of a slot has: the upper-case part letters with a sprite file and
// with an ATT file, and, when it has no ATT file, those of the other gender of that age.
struct AgeGenderStats {
    std::int32_t gender = 1;  // 1 male, 2 female
    std::int32_t age = 0;
    std::vector<char> sprites;
    std::vector<char> atts;
    std::optional<std::vector<char>> shared;

    // The letters of ALL_PARTS without a sprite file, and without an ATT file.
    std::vector<char> missingSprites() const;
    std::vector<char> missingAtts() const;

    bool operator==(const AgeGenderStats&) const = default;
};

using AttFilesCache = cache::UnsafeDataCache<std::vector<std::string>>;

// The checked input of one compile.
struct CompileData {
    std::string projectFolder;
    std::string name;  // the EGGS block's name
    genome::BreedSlot breedSlot;
    genome::GenomeFile defaultGenomeFile;
    std::optional<genome::GenomeFile> motherGenomeFile;
    std::optional<genome::GenomeFile> fatherGenomeFile;
    std::int32_t genomeGenus = 0;
    std::optional<glyphs::Glyph> maleGlyph;
    std::optional<glyphs::Glyph> femaleGlyph;
    std::string outputFile;
    std::vector<std::string> spriteFiles;
    // The state's ATT list, shared with the state record.
    std::shared_ptr<AttFilesCache> attFiles;
    // Files that lead outside the project folder (through a link) may be attached: the
    // user said so with this compile request.
    bool allowOutside = false;
    // The slot the breed is compiled into when it is not the one its files were drawn in
    // (breedSlot): the files travel under its names and the genomes are retargeted to it.
    std::optional<genome::BreedSlot> asSlot;

    // The slot's genus and breed, and nothing else.
    creatures::BreedKey breedKey() const;
    // The slot the egg's creature belongs to: asSlot, or breedSlot without one.
    genome::BreedSlot targetSlot() const;
    // Whether the files are renamed: a target other than breedSlot (breeds compared without case).
    bool isReslotted() const;
};

// Inputs a compile cannot do without, by the words of getMissing.
class MissingCompileParametersException : public Exception {
public:
    explicit MissingCompileParametersException(std::vector<std::string> missing);
    MissingCompileParametersException(std::vector<std::string> missing, const std::string& message);

    const std::vector<std::string>& missing() const { return missing_; }

private:
    std::vector<std::string> missing_;
};

// The slot's genus and breed as a key, and nothing else.
creatures::BreedKey slotKeyOf(const genome::BreedSlot& slot);
// Whether the file's name is a body-part name of the slot: any part, age and gender.
bool isPartOfSlot(const std::string& path, const creatures::BreedKey& slotKey);
// The slot's files among `files`, in the order given.
std::vector<std::string> filesOfSlot(const std::vector<std::string>& files, const genome::BreedSlot& slot);

// "[name, breed slot]"
std::string bracketedList(const std::vector<std::string>& items);

}  // namespace ovicraft::compile
