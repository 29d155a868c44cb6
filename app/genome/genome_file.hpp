#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bytes/bytes.hpp"
#include "errors/exception.hpp"
#include "genetics/genome.hpp"
#include "genome/breed_slot.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::project {
class ProjectFileSystemHolder;
}

namespace ovicraft::genome {

// The source of a genome could not be read.
class GenomeFileException : public Exception {
public:
    using Exception::Exception;
};

// One genome input of an egg: the name it gets in the agent and the file it comes from
// (a disk path or a "resource:" path). It parses its source once and keeps the last
// retargeting, for as long as the record lives; a copy starts with an empty cache.
class GenomeFile {
public:
    GenomeFile(std::string filename, std::string filepath);
    GenomeFile(const GenomeFile& other);
    GenomeFile& operator=(const GenomeFile& other);
    GenomeFile(GenomeFile&&) noexcept = default;
    GenomeFile& operator=(GenomeFile&&) noexcept = default;

    const std::string& filename() const { return filename_; }
    const std::string& filepath() const { return filepath_; }
    GenomeFile withFilename(std::string filename) const { return GenomeFile(std::move(filename), filepath_); }

    // Equal names and paths; the cache plays no part.
    bool operator==(const GenomeFile& other) const {
        return filename_ == other.filename_ && filepath_ == other.filepath_;
    }

    // The source rewritten as a version-3 genome for the genus and slot. Reads and parses
    // the source the first time only.
    bytes::Bytes getGenomeForSlot(vfs::FileSystem& fs, std::int32_t genomeGenus, const BreedSlot& slot);

    // The companion ".gno" next to the source, after the host admitted it; nothing when
    // there is none or it cannot be read. Never fails.
    std::optional<bytes::Bytes> gnoFile(vfs::FileSystem& fs, project::ProjectFileSystemHolder& holder) const;

    // Where the companion of the source would be, when the source has a folder and a name.
    std::optional<std::string> gnoPath() const;

private:
    struct Retargeted {
        std::int32_t genomeGenus;
        BreedSlot slot;
        bytes::Bytes bytes;
    };
    struct Cache {
        std::mutex mutex;
        std::optional<genetics::Genome> parsed;
        std::optional<Retargeted> last;
    };

    const genetics::Genome& parsedSource(vfs::FileSystem& fs);

    std::string filename_;
    std::string filepath_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace ovicraft::genome
