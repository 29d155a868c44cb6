/*
 * Hands out the current file system by shared pointer and, on a change of project root, builds
 * another one and replays the recorded generated files into it. The map, the order list and the
 * current pointer change under one mutex, so a file added during a swap ends up in the file system
 * that stays current.
 */
#include "project/project_file_system_holder.hpp"

#include "errors/failure_text.hpp"
#include "log/log.hpp"
#include "vfs/unscoped_file_system.hpp"

namespace ovicraft::project {

// host_ is declared before current_, so it is already bound when freshFileSystem() reads it here.
ProjectFileSystemHolder::ProjectFileSystemHolder(host::FilePort& host) : host_(host), current_(freshFileSystem()) {}

std::shared_ptr<vfs::FileSystemWithInputFiles> ProjectFileSystemHolder::freshFileSystem() const {
    return std::make_shared<vfs::FileSystemWithInputFiles>(std::make_shared<vfs::UnscopedFileSystem>(host_));
}

std::shared_ptr<vfs::FileSystemWithInputFiles> ProjectFileSystemHolder::vfs() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void ProjectFileSystemHolder::setProjectRoot(const std::string&) {
    auto next = freshFileSystem();
    std::lock_guard lock(mutex_);
    // The map has no order of its own, so order_ gives the sequence in which names were first
    // added.
    for (const auto& name : order_) next->set(name, true, files_.at(name));
    current_ = std::move(next);
}

void ProjectFileSystemHolder::addFile(const std::string& filename, std::shared_ptr<vfs::File> file) {
    std::lock_guard lock(mutex_);
    // Only a new name is appended: adding a, b, a leaves order_ as a, b, and a replay sets "a"
    // once, with its latest file.
    if (files_.insert_or_assign(filename, file).second) order_.push_back(filename);
    current_->set(filename, true, std::move(file));
}

void ProjectFileSystemHolder::addFile(const std::string& filename, bytes::Bytes bytes) {
    addFile(filename, std::make_shared<vfs::BinaryFile>(filename, std::move(bytes)));
}

bool ProjectFileSystemHolder::addGnoSafe(const std::string& path) {
    try {
        return host_.addGno(path);
    } catch (const std::exception& failure) {
        log::Log::eWith(log::LOG_CONSOLE, [&] {
            return "Failed to add GNO file to the host's list of permitted files; " + describeFailure(failure);
        });
        return false;
    }
}

}  // namespace ovicraft::project
