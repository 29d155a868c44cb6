/*
 * Loads a genome source, rewrites it for a breed slot and finds its companion file.
 * getGenomeForSlot holds the cache's mutex throughout, takes the genome from parsedSource, which
 * reads the file only while no parse is kept, and then reuses the last retargeting or makes a new
 * one. gnoFile leaves that cache alone and asks the project holder for admission before it touches
 * the companion.
 */
#include "genome/genome_file.hpp"

#include "errors/failure_text.hpp"
#include "genetics/genome_parser.hpp"
#include "genome/genome_retarget.hpp"
#include "genome/hatch_warnings.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "project/project_file_system_holder.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::genome {

namespace PathUtil = paths::PathUtil;
using log::Log;

namespace {

// The lenient read goes on where a strict one would stop; what it passed over must not go unseen.
void warnOfSkippedBytes(const std::string& path, const genetics::Genome& genome, const genetics::ParseNotes& notes) {
    if (notes.endMarkerMissing) {
        Log::w("Genome " + path + " has no end marker \"gend\" and may be cut short: " +
               std::to_string(genome.size()) + " genes read, " + std::to_string(notes.skippedBytes()) +
               " bytes skipped");
    } else if (notes.skippedBytes() > 0) {
        Log::w("Genome " + path + ": " + std::to_string(notes.skippedBytes()) +
               " bytes that belong to no gene were skipped");
    }
}

}  // namespace

GenomeFile::GenomeFile(std::string filename, std::string filepath)
    : filename_(std::move(filename)), filepath_(std::move(filepath)), cache_(std::make_unique<Cache>()) {}

// Passes on only the name and path, so the copy gets a mutex and cache of its own.
GenomeFile::GenomeFile(const GenomeFile& other) : GenomeFile(other.filename_, other.filepath_) {}

GenomeFile& GenomeFile::operator=(const GenomeFile& other) {
    // Moving in a fresh copy drops the parse kept here, which belonged to the old path;
    // self-assignment keeps it.
    if (this != &other) *this = GenomeFile(other);
    return *this;
}

// The caller must hold the cache's mutex. The reference points into the cache, so it lasts no
// longer than the cache does.
const genetics::Genome& GenomeFile::parsedSource(vfs::FileSystem& fs) {
    if (cache_->parsed) return *cache_->parsed;
    Log::i("LoadGenome in FS: " + fs.typeName());
    bytes::Bytes source;
    try {
        source = fs.read(filepath_);
    } catch (const CancelledException&) {
        // Cancellation keeps its own type instead of being reported as an unreadable file.
        throw;
    } catch (const std::exception& failure) {
        throw GenomeFileException("Failed to read genome bytes; " + describeFailure(failure), std::current_exception());
    }
    // Parsing stands outside the try, so its failure reaches the caller unwrapped; nothing is
    // cached and the next call reads again.
    auto [genome, notes] = genetics::GenomeParser::parseGenomeWithNotes(source, genetics::ParseMode::Lenient);
    warnOfSkippedBytes(filepath_, genome, notes);
    cache_->parsed = std::move(genome);
    return *cache_->parsed;
}

bytes::Bytes GenomeFile::getGenomeForSlot(vfs::FileSystem& fs, std::int32_t genomeGenus, const BreedSlot& slot) {
    std::lock_guard lock(cache_->mutex);
    const auto& source = parsedSource(fs);
    // The slot is compared as given: 'B' after 'b' retargets again, although both give the same
    // bytes.
    if (!cache_->last || cache_->last->genomeGenus != genomeGenus || cache_->last->slot != slot) {
        // If retargetGenome throws, the assignment never happens and the earlier entry stays.
        cache_->last = Retargeted{genomeGenus, slot, retargetGenome(source, genomeGenus, slot)};
    }
    // Every compile says so again: the egg it makes has the same fault.
    for (const auto& warning : hatchWarnings(source, genomeGenus, text::escapeNameForTerminal(filepath_))) {
        Log::w(warning);
    }
    return cache_->last->bytes;
}

std::optional<std::string> GenomeFile::gnoPath() const {
    const auto folder = PathUtil::getWithoutLastPathComponent(filepath_);
    if (!folder) return std::nullopt;
    const auto name = PathUtil::getFileNameWithoutExtension(filepath_);
    if (!name) return std::nullopt;
    return PathUtil::combine({*folder, *name + ".gno"});
}

std::optional<bytes::Bytes> GenomeFile::gnoFile(vfs::FileSystem& fs, project::ProjectFileSystemHolder& holder) const {
    const auto path = gnoPath();
    // The holder is asked before the file is looked for, so a refused companion is not even
    // checked for existence.
    if (!path || !holder.addGnoSafe(*path)) return std::nullopt;
    try {
        if (!fs.fileExists(*path)) return std::nullopt;
        return fs.read(*path);
    } catch (const CancelledException&) {
        throw;
    } catch (const std::exception& failure) {
        Log::iIf(log::LOG_DEBUG, [&] { return "Failed to read GNO file; " + describeFailure(failure); });
        return std::nullopt;
    }
}

}  // namespace ovicraft::genome
