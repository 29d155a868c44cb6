/*
 * Serves file, folder and title requests on the real file system without a window. A file request
 * passes through admitted(), which returns a normalised path or throws; the system gets that path,
 * while error texts keep the caller's spelling. Names relative to the configuration folder are
 * joined to it first and then take the same route. Writes, single or many, gather in a
 * StagedOutputs and take effect at its commit(). Directory tests and .gno grants go to the native
 * command handler, which answers a failure with false.
 */
#include "host/headless_host.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/program_layout.hpp"
#include "host/regular_file.hpp"
#include "host/staged_outputs.hpp"
#include "paths/normalised_path.hpp"
#include "version/version.hpp"

namespace ovicraft::host {

namespace {

using paths::isSameOrBelow;
using paths::normalisedAbsolutePath;

// A C string ends at its first NUL, so a system call given such a path would act on a shorter one
// than the scope had judged.
void refuseNulByte(const std::string& path) {
    if (paths::containsNulByte(path)) throw HostRejection(paths::nulBytePathMessage(path));
}

// What a directory entry's type tells without another question; links and unknown types
// are asked about (lstat, then stat for where a link leads), never opened.
void describeEntry(DirEntry& listed, unsigned char type) {
    if (type != DT_LNK && type != DT_UNKNOWN) {
        listed.isDirectory = type == DT_DIR;
        listed.isSymlink = false;
        listed.isRegularFile = type == DT_REG;
        return;
    }
    struct stat info {};
    // An entry that vanished after it was read stays in the listing, its kind left as initialised.
    if (::lstat(listed.path.c_str(), &info) != 0) return;
    // Must be taken before the stat below, which overwrites info with what the link leads to.
    listed.isSymlink = S_ISLNK(info.st_mode);
    // A link that leads nowhere is neither a folder nor a regular file.
    const bool described = !S_ISLNK(info.st_mode) || ::stat(listed.path.c_str(), &info) == 0;
    listed.isDirectory = described && S_ISDIR(info.st_mode);
    listed.isRegularFile = described && S_ISREG(info.st_mode);
}

// A value that does not start with '/' counts as unset. With HOME=/home/u the fallback ".config"
// then gives "/home/u/.config"; with HOME unset or empty as well it gives "//.config".
std::string environmentFolder(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : "/") + "/" + fallbackBelowHome;
}

}  // namespace

HostFolders defaultHostFolders() {
    HostFolders folders;
    const std::string identifier(APP_IDENTIFIER);
    folders.appConfig = environmentFolder("XDG_CONFIG_HOME", ".config") + "/" + identifier;
    folders.appLog = environmentFolder("XDG_DATA_HOME", ".local/share") + "/" + identifier + "/logs";
    // An installed program reads the resources installed with it, never the build tree's.
    const auto prefix = installPrefixOf(runningProgramPath());
    // For "/usr/bin/ovicraft" the prefix is "/usr" and this is "/usr/share/ovicraft/resources"; it
    // stays empty when the running program has no known prefix.
    const auto installed = prefix ? programUnder(*prefix, "share/ovicraft/resources") : std::string();
    std::error_code error;
    // With an error_code, a folder that cannot be examined counts as absent instead of throwing.
    if (!installed.empty() && std::filesystem::is_directory(installed, error)) {
        folders.resource = normalisedAbsolutePath(installed);
    } else {
        folders.resource = OVICRAFT_BUILD_RESOURCE_DIR;
    }
    return folders;
}

// scope_ is built from folders_, so folders_ has to be initialised first. pool_ is declared after
// commands_ and does not exist yet when the handler is built; the handler's constructor may only
// keep the reference.
HeadlessHost::HeadlessHost(HostFolders folders, std::ostream& diagnostics)
    : folders_(std::move(folders)),
      scope_(ScopeFolders{folders_.resource, folders_.appConfig, folders_.appLog}),
      commands_(scope_, pool_, diagnostics),
      title_(APP_NAME) {}

// The NUL check comes first, so neither the scope nor the normalisation is handed a path that the
// system would read differently.
std::string HeadlessHost::admitted(const std::string& path) const {
    refuseNulByte(path);
    if (!scope_.isAllowed(path)) throw HostRejection("path not allowed on the configured scope: " + path);
    return normalisedAbsolutePath(path);
}

std::string HeadlessHost::inConfig(const std::string& name) const { return folders_.appConfig + "/" + name; }

bytes::Bytes HeadlessHost::readBytes(const std::string& path) { return readRegularFile(admitted(path), path); }

FileHead HeadlessHost::readHead(const std::string& path, std::size_t maxBytes) {
    return readRegularFileHead(admitted(path), path, maxBytes);
}

RegularFileSource HeadlessHost::openForReading(const std::string& path) { return {admitted(path), path}; }

// One file is a batch of one, staged and committed just as writeFiles does it.
void HeadlessHost::writeBytes(const std::string& path, bytes::ByteSpan data, const std::stop_token& stop) {
    writeFiles(std::vector<OutputFile>{{path, data}}, stop);
}

void HeadlessHost::writeStreamed(const std::string& path, const bytes::ByteProducer& produce,
                                 const std::stop_token& stop) {
    StagedOutputs output;
    output.stageStreamed(admitted(path), path, produce);
    output.commit(stop);
}

void HeadlessHost::writeFiles(std::span<const OutputFile> files, const std::stop_token& stop) {
    StagedOutputs outputs;
    // Admission and staging come before the commit: if the third of three paths is refused, the
    // exception leaves before a target has been replaced.
    for (const auto& file : files) outputs.stage(admitted(file.path), file.path, file.data);
    outputs.commit(stop);
}

std::string HeadlessHost::readText(const std::string& name) {
    const auto content = readBytes(inConfig(name));
    return std::string(content.begin(), content.end());
}

void HeadlessHost::writeText(const std::string& name, const std::string& text) {
    // The span views the text's own bytes without a copy, which holds because text outlives the
    // call.
    writeBytes(inConfig(name), bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool HeadlessHost::exists(const std::string& path, bool relativeToConfig) {
    const auto real = admitted(relativeToConfig ? inConfig(path) : path);
    struct stat info {};
    // stat follows links, so a link that leads nowhere counts as absent.
    if (::stat(real.c_str(), &info) == 0) return true;
    // Only a path that names nothing is "not there"; one too long, or behind a folder that
    // cannot be read, is a failure of its own, which a caller must not mistake for absence.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    rejectWithError("Cannot read", path, errno);
}

void HeadlessHost::createDirectory(const std::string& path, bool recursive) {
    const auto real = admitted(path);
    std::error_code error;
    // An existing folder is a success when recursive. create_directory also reports one without an
    // error, only by returning false, and the other branch turns that into file_exists.
    if (recursive) {
        std::filesystem::create_directories(real, error);
    } else if (!std::filesystem::create_directory(real, error) && !error) {
        error = std::make_error_code(std::errc::file_exists);
    }
    if (error) throw HostRejection("Cannot create directory " + path + ": " + error.message());
}

std::vector<DirEntry> HeadlessHost::listDirectory(const std::string& directory) {
    const auto real = admitted(directory);
    DIR* dir = ::opendir(real.c_str());
    if (dir == nullptr) rejectWithError("Cannot list", directory, errno);
    // Keeps entries of the root from starting with two slashes: "/etc", not "//etc".
    const std::string prefix = real == "/" ? real : real + "/";
    std::vector<DirEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        // Points into storage that the next readdir may overwrite, so the entry's path takes a
        // copy.
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        DirEntry listed{prefix + std::string(name), std::nullopt, std::nullopt};
        describeEntry(listed, entry->d_type);
        entries.push_back(std::move(listed));
    }
    ::closedir(dir);
    // Name order, so that listings (and everything built from them) are the same on every machine.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.path < b.path; });
    return entries;
}

std::string HeadlessHost::realPath(const std::string& path) {
    const auto real = admitted(path);
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    // It fails when a component of the path does not exist.
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(real.c_str(), nullptr), std::free);
    if (!resolved) rejectWithError("Cannot resolve", path, errno);
    return resolved.get();
}

std::string HeadlessHost::appConfigDirectory() { return folders_.appConfig; }

// Joins before normalising, so that ".." is resolved before the check: below
// "/usr/share/ovicraft/resources", "../x" becomes "/usr/share/ovicraft/x" and is refused. Whether
// the resource exists is not asked.
std::string HeadlessHost::resolveResource(const std::string& relativePath) {
    refuseNulByte(relativePath);
    const auto root = normalisedAbsolutePath(folders_.resource);
    const auto resolved = normalisedAbsolutePath(root + "/" + relativePath);
    if (!isSameOrBelow(resolved, root)) {
        throw HostRejection("resource path leaves the resource folder: " + relativePath);
    }
    return resolved;
}

// Runs on the calling thread; a failure comes back as false with a diagnostic line, not as a
// HostRejection.
bool HeadlessHost::isDirectory(const std::string& path) { return commands_.isDir(path); }

bool HeadlessHost::addGno(const std::string& path) { return commands_.addGno(path); }

void HeadlessHost::message(const std::string&, const MessageOptions&) {
    throw HostRejection("Dialogs are not available without a window");
}

std::string HeadlessHost::platform() const { return "linux"; }

std::string HeadlessHost::version() const { return std::string(APP_VERSION); }

void HeadlessHost::setTitle(const std::string& title) {
    std::lock_guard lock(titleMutex_);
    title_ = title;
}

// Returns a copy made under the lock, so a later setTitle on another thread cannot change what the
// caller holds.
std::string HeadlessHost::title() const {
    std::lock_guard lock(titleMutex_);
    return title_;
}

}  // namespace ovicraft::host
