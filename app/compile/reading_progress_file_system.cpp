/*
 * Counts whole-file reads after the file system beneath has answered, so a read that throws is
 * neither counted nor reported.
 */
#include "compile/reading_progress_file_system.hpp"

#include <algorithm>

namespace ovicraft::compile {

ReadingProgressFileSystem::ReadingProgressFileSystem(vfs::FileSystem& beneath, std::size_t total,
                                                     CompileProgressListener progress)
    : beneath_(beneath), total_(total), progress_(std::move(progress)) {}

bytes::Bytes ReadingProgressFileSystem::read(const std::string& path) {
    auto bytes = beneath_.read(path);
    readOne();
    return bytes;
}

std::shared_ptr<const bytes::Bytes> ReadingProgressFileSystem::readShared(const std::string& path) {
    auto bytes = beneath_.readShared(path);
    readOne();
    return bytes;
}

void ReadingProgressFileSystem::readOne() {
    // Held at the total, so with a total of 2 a third read reports 2 of 2 again; counted even
    // without a listener.
    done_ = std::min(done_ + 1, total_);
    if (!progress_) return;
    progress_(CompileProgress{.phase = CompileProgress::Phase::Attaching, .done = done_, .total = total_});
}

}  // namespace ovicraft::compile
