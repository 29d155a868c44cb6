// What a state record offers the compile: the inputs it still lacks, and its compile data.
#include "state/dedur_state.hpp"
#include "text/string_util.hpp"

namespace ovicraft::state {

namespace {

// An absent glyph counts as blank, so its filename word is listed whatever glyphsNotNull says.
bool blankName(const std::optional<glyphs::Glyph>& glyph) {
    return !glyph || text::isBlank(glyphs::filename(*glyph));
}

}  // namespace

// An empty answer means the record can be compiled. One absent value can give several words:
// without a base genome, its own word and both genome filename words are listed.
std::vector<std::string> DedurState::getMissing(bool glyphsNotNull) const {
    std::vector<std::string> missing;
    const auto check = [&missing](bool failed, const char* word) {
        if (failed) missing.emplace_back(word);
    };
    check(!projectFolder, "project root");
    check(!name, "name");
    check(!breedSlot, "breed slot");
    check(!defaultGenomeFile, "base genome");
    check(!defaultGenomeFile || text::isBlank(defaultGenomeFile->filename()), "genome output filename");
    check(!defaultGenomeFile || text::isBlank(defaultGenomeFile->filepath()), "original genome file file");
    check(glyphsNotNull && !maleGlyph, "male glyph");
    check(blankName(maleGlyph), "male glyph filename");
    check(glyphsNotNull && !femaleGlyph, "female glyph");
    check(blankName(femaleGlyph), "female glyph filename");
    check(!projectFiles || !projectFiles->vfs(), "file system access");
    check(!spriteFiles || spriteFiles->empty(), "sprite files");
    return missing;
}

// glyphsNotNull changes only which words are listed, not whether the list is empty, so data kept
// from one call also serves a call with the other value.
compile::CompileData DedurState::toCompileData(bool glyphsNotNull, const std::string& requestedOutput) const {
    // Taken before the lock: the record's ATT list is kept under the same lock.
    auto atts = attFiles();
    std::lock_guard lock(derived_->mutex);
    if (!derived_->compileData) {
        auto missing = getMissing(glyphsNotNull);
        if (!missing.empty()) {
            // The message is built before the list is moved into the exception. Nothing is kept on
            // this path, so the next call checks again.
            const auto message = "Cannot build compiler data. Missing fields: " + compile::bracketedList(missing);
            throw compile::MissingCompileParametersException(std::move(missing), message);
        }
        // The dereferences rely on the empty list from getMissing. The mother and father genomes
        // are not checked there and may be absent.
        derived_->compileData = compile::CompileData{
            .projectFolder = *projectFolder,
            .name = *name,
            .breedSlot = *breedSlot,
            .defaultGenomeFile = *defaultGenomeFile,
            .motherGenomeFile = motherGenomeFile,
            .fatherGenomeFile = fatherGenomeFile,
            .genomeGenus = genomeGenus,
            .maleGlyph = maleGlyph,
            .femaleGlyph = femaleGlyph,
            .outputFile = requestedOutput,
            .spriteFiles = *spriteFiles,
            .attFiles = std::move(atts),
        };
    }
    // The kept data is copied, so each caller gets its own output file: data prepared for "a.egg"
    // and then asked for with "b.egg" answers "b.egg".
    auto data = *derived_->compileData;
    data.outputFile = requestedOutput;
    return data;
}

}  // namespace ovicraft::state
