/*
 * Puts files held in memory in front of another file system. Reads try files_ first and go to
 * beneath_ when memory has no answer; writes are kept in memory and, for absolute paths, also go
 * beneath. store() is the one place that changes the maps: it files the same object in files_,
 * which serves look-ups, and in written_, which serves listings along with files_. Keys come from
 * memoryKey(), so callers must pass a path through it before searching. mutex_ guards both maps
 * and is held for map work only, so file reads, disposal and calls beneath run without it.
 */
#include "vfs/file_system_with_input_files.hpp"

#include <algorithm>
#include <set>

#include "bytes/io_exception.hpp"
#include "errors/cancellation.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "vfs/resource_path.hpp"
#include "vfs/vfs_switches.hpp"

namespace ovicraft::vfs {

namespace {

namespace PathUtil = paths::PathUtil;

std::string normalisedLower(std::string_view path) {
    auto text = text::toLowerAscii(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string lastComponent(const std::string& path) { return PathUtil::getLastPathComponent(path).value_or(""); }

}  // namespace

// The pointer leads into `values`, so it holds only until the next put(), which may move the
// elements. Use it under the same lock that covered the find.
template <class Value>
Value* FileSystemWithInputFiles::OrderedMap<Value>::find(const std::string& key) {
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &values[it->second];
}

template <class Value>
void FileSystemWithInputFiles::OrderedMap<Value>::put(Value value) {
    if (auto* existing = find(value.key)) {
        *existing = std::move(value);
        return;
    }
    // The size before the append is the new element's position, 0 for the first. The key has to be
    // copied into the index before the value is moved away.
    index.emplace(value.key, values.size());
    values.push_back(std::move(value));
}

// matchFileNameOnly_ is either true or absent. Absent leaves the choice to the flag each entry
// carries.
FileSystemWithInputFiles::FileSystemWithInputFiles(std::shared_ptr<FileSystem> beneath, NameMatching nameMatching,
                                                   OnReplace onReplace)
    : beneath_(std::move(beneath)),
      matchFileNameOnly_(nameMatching == NameMatching::FileNameOnly ? std::optional<bool>(true) : std::nullopt),
      disposeExistingOnSet_(onReplace == OnReplace::Dispose) {}

// Replaced files are gathered under the lock and disposed after it is released, so their dispose()
// does not run while the maps are locked. An old file usually sits in both maps and is then
// gathered twice, so dispose() has to bear a second call, as BinaryFile's does.
void FileSystemWithInputFiles::store(const std::string& key, bool disposeExisting, std::shared_ptr<File> file,
                                     std::optional<bool> matchByName) {
    std::vector<std::shared_ptr<File>> replaced;
    {
        std::lock_guard lock(mutex_);
        if (disposeExisting) {
            for (auto* map : {&files_, &written_}) {
                // Storing the same object again under its key must not dispose it, since it stays
                // in use.
                if (auto* old = map->find(key); old && old->file != file) replaced.push_back(old->file);
            }
        }
        files_.put(Entry{key, matchByName, file});
        written_.put(Entry{key, std::nullopt, file});
    }
    for (const auto& old : replaced) old->dispose();
}

FileSystemWithInputFiles& FileSystemWithInputFiles::set(const std::string& fileName, bool disposeExisting,
                                                        std::shared_ptr<File> file) {
    // A File object added this way carries no name flag, so it is found by bare name only when
    // names match for every file.
    store(memoryKey(fileName), disposeExisting, std::move(file), std::nullopt);
    return *this;
}

FileSystemWithInputFiles& FileSystemWithInputFiles::set(const std::string& fileName, std::shared_ptr<File> file) {
    return set(fileName, disposeExistingOnSet_, std::move(file));
}

FileSystemWithInputFiles& FileSystemWithInputFiles::set(const std::string& fileName, bytes::Bytes bytes,
                                                        std::optional<bool> matchByName) {
    auto file = std::make_shared<BinaryFile>(lastComponent(fileName), std::move(bytes));
    // The caller's flag wins over the default when it is stored. A false flag does not exempt the
    // file once matchFileNameOnly_ is set, because lookup() then compares every entry by name.
    store(memoryKey(fileName), disposeExistingOnSet_, std::move(file), matchByName ? matchByName : matchFileNameOnly_);
    return *this;
}

// Guards the questions, which answer quietly from memory alone for a relative path while the
// switch is on. Reads use refuseRelativeMiss() instead, which throws.
bool FileSystemWithInputFiles::mayAskBeneath(const std::string& path) const {
    return !VfsSwitches::pathsMustBeAbsolute || PathUtil::isAbsolute(path);
}

bool FileSystemWithInputFiles::fileExists(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        if (files_.find(memoryKey(path))) return true;
    }
    return mayAskBeneath(path) && beneath_->fileExists(path);
}

// The exact key, case included, is tried first. Otherwise the entries are scanned in insertion
// order and the first match wins. The scan compares the file's own name and not its key, so with
// FileNameOnly "/b/NORN.gen" finds a file set as "a/norn.gen".
std::shared_ptr<File> FileSystemWithInputFiles::lookup(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (const auto* entry = files_.find(memoryKey(path))) return entry->file;
    const auto name = text::toLowerAscii(lastComponent(path));
    const bool byNameForAll = matchFileNameOnly_.value_or(false);
    for (const auto& entry : files_.values) {
        if ((byNameForAll || entry.matchByName.value_or(false)) && text::toLowerAscii(entry.file->name()) == name) {
            return entry.file;
        }
    }
    return nullptr;
}

std::shared_ptr<const bytes::Bytes> FileSystemWithInputFiles::readInMemory(const std::string& path) {
    const auto file = lookup(path);
    if (!file) return nullptr;
    try {
        return file->read();
    } catch (const std::exception& failure) {
        log::Log::eIf(log::LOG_DEBUG, [&] { return "Failed to read file " + path + "; " + describeFailure(failure); });
        // A file whose read throws counts as a miss, so the caller goes on as if memory did not
        // hold it.
        return nullptr;
    }
}

void FileSystemWithInputFiles::refuseRelativeMiss(const std::string& path) const {
    if (VfsSwitches::pathsMustBeAbsolute && !PathUtil::isAbsolute(path) && !isResourcePath(path)) {
        throw PathNotAbsoluteException(path);
    }
}

std::shared_ptr<const bytes::Bytes> FileSystemWithInputFiles::readShared(const std::string& path) {
    if (auto held = readInMemory(path)) return held;
    // The check follows the memory look-up so that a relative name still reads a generated file;
    // only a miss is refused.
    refuseRelativeMiss(path);
    return beneath_->readShared(path);
}

FileHead FileSystemWithInputFiles::readHead(const std::string& path, std::size_t maxBytes) {
    if (auto held = readInMemory(path)) {
        // The smaller value keeps the end iterator inside the array: 3 held bytes with maxBytes 10
        // give all 3. The size reported is the full length either way.
        const auto taken = std::min(held->size(), maxBytes);
        return FileHead{bytes::Bytes(held->begin(), held->begin() + static_cast<std::ptrdiff_t>(taken)), held->size()};
    }
    refuseRelativeMiss(path);
    return beneath_->readHead(path, maxBytes);
}

bytes::Bytes FileSystemWithInputFiles::read(const std::string& path) {
    if (auto held = readInMemory(path)) return *held;
    refuseRelativeMiss(path);
    return beneath_->read(path);
}

void FileSystemWithInputFiles::write(const std::string& path, bytes::ByteSpan data, bool append) {
    bytes::Bytes kept;
    if (append) {
        // The held array is const and may be shared with readers, so an append copies it and files
        // a new object: held 1, 2 and data 3 become a new file of 1, 2, 3.
        if (const auto held = readInMemory(path)) kept = *held;
    }
    kept.insert(kept.end(), data.begin(), data.end());
    auto file = std::make_shared<BinaryFile>(lastComponent(path), std::move(kept));
    store(memoryKey(path), disposeExistingOnSet_, std::move(file), matchFileNameOnly_);
    // The file system beneath gets only the new bytes and does its own appending. A relative path
    // stays in memory.
    if (PathUtil::isAbsolute(path)) beneath_->write(path, data, append);
}

void FileSystemWithInputFiles::writeUnlessStopped(const std::string& path, bytes::ByteSpan data,
                                                  const std::stop_token& stop) {
    if (PathUtil::isAbsolute(path)) {
        beneath_->writeUnlessStopped(path, data, stop);
    } else {
        // No call beneath checks the token for a relative path, so it is checked here before the
        // entry is replaced.
        throwIfCancelled(stop);
    }
    auto file = std::make_shared<BinaryFile>(lastComponent(path), bytes::Bytes(data.begin(), data.end()));
    store(memoryKey(path), disposeExistingOnSet_, std::move(file), matchFileNameOnly_);
}

void FileSystemWithInputFiles::writeStreamUnlessStopped(const std::string& path, const bytes::ByteProducer& produce,
                                                        const std::stop_token& stop) {
    if (!PathUtil::isAbsolute(path)) {
        // The base version gathers the pieces and calls writeUnlessStopped(), which is this
        // class's own override and files them as a BinaryFile.
        FileSystem::writeStreamUnlessStopped(path, produce, stop);
        return;
    }
    beneath_->writeStreamUnlessStopped(path, produce, stop);
    auto file = std::make_shared<WrittenFile>(lastComponent(path), beneath_, path);
    store(memoryKey(path), disposeExistingOnSet_, std::move(file), matchFileNameOnly_);
}

// Memory keeps no record of directories; there a directory exists only through the keys below it.
void FileSystemWithInputFiles::makeDirectory(const std::string& path, bool recursive) {
    beneath_->makeDirectory(path, recursive);
}

bool FileSystemWithInputFiles::holdsFilesBelow(const std::string& path) const {
    // The closing "/" keeps a sibling from matching: "/Home/U" becomes "memory:/home/u/", which
    // fits "memory:/home/u/a/b.gen" at any depth but not "memory:/home/user/b.gen".
    const auto prefix = text::toLowerAscii(memoryKey(normalisedLower(path))) + "/";
    std::lock_guard lock(mutex_);
    for (const auto* map : {&files_, &written_}) {
        for (const auto& entry : map->values) {
            const auto key = text::toLowerAscii(entry.key);
            if (key.size() > prefix.size() && key.starts_with(prefix)) return true;
        }
    }
    return false;
}

bool FileSystemWithInputFiles::isDirectory(const std::string& path) {
    // Memory is asked without the mayAskBeneath() check, so a relative folder name with generated
    // files below it counts as a directory.
    return holdsFilesBelow(path) || (mayAskBeneath(path) && beneath_->isDirectory(path));
}

std::vector<std::string> FileSystemWithInputFiles::memoryChildren(const std::string& directory) const {
    // The key prefix without its "memory:" scheme, e.g. "/home/u/proj/".
    auto prefix = normalisedLower(text::ensureEndsWith(memoryKey(directory), '/'));
    prefix.erase(0, std::string_view("memory:").size());

    std::vector<std::string> children;
    std::set<std::string> seen;
    std::lock_guard lock(mutex_);
    for (const auto* map : {&files_, &written_}) {
        for (const auto& entry : map->values) {
            const auto path = entry.key.substr(std::string_view("memory:").size());
            const auto lower = text::toLowerAscii(path);
            // Only direct children pass. With the prefix "/home/u/proj/", "/home/u/proj/a.gen" is
            // taken, while "/home/u/proj/sub/b.gen" has a further "/" and is left out.
            const bool child = lower.size() > prefix.size() && lower.starts_with(prefix) &&
                               lower.find('/', prefix.size()) == std::string::npos;
            // store() files each key in both maps, so the set drops the second sighting. The path
            // is returned in its original case; the lower-cased copy serves the comparison only.
            if (child && seen.insert(path).second) children.push_back(path);
        }
    }
    return children;
}

std::optional<std::vector<DirEntry>> FileSystemWithInputFiles::getChildrenNonRecursive(const std::string& directory,
                                                                                    const std::stop_token& stop) {
    std::vector<DirEntry> children;
    for (auto& path : memoryChildren(directory)) children.push_back(DirEntry{std::move(path), std::nullopt, std::nullopt});
    // A failed listing beneath does not make the result absent: it then holds just the memory
    // files, or nothing.
    if (auto below = beneath_->getChildrenNonRecursive(directory, stop)) {
        for (auto& child : *below) {
            // Only a definite "not a directory" is corrected. An unknown one stays unknown, and a
            // recursive walk asks isDirectory(), which looks at the same keys.
            if (child.isDirectory == false && holdsFilesBelow(child.path)) child.isDirectory = true;
            children.push_back(std::move(child));
        }
    }
    return children;
}

std::optional<std::string> FileSystemWithInputFiles::canonicalPath(const std::string& path) {
    // When the answer is absent, a walk falls back to the path as written.
    return mayAskBeneath(path) ? beneath_->canonicalPath(path) : std::nullopt;
}

std::vector<std::string> FileSystemWithInputFiles::getVirtualFileList() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const auto* map : {&files_, &written_}) {
        for (const auto& entry : map->values) {
            // Keys come out in the order of files_, and the set drops their copies in written_.
            if (seen.insert(entry.key).second) keys.push_back(entry.key);
        }
    }
    return keys;
}

}  // namespace ovicraft::vfs
