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

#include "host/normalised_path.hpp"
#include "version/version.hpp"

namespace ovicraft::host {

namespace {

[[noreturn]] void reject(const std::string& what, const std::string& path, int code) {
    throw HostRejection(what + " " + path + ": " + std::strerror(code));
}

std::string environmentFolder(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : "/") + "/" + fallbackBelowHome;
}

std::string executableFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

// Closes a descriptor on every path out of a scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void writeAll(int fd, bytes::ByteSpan data, const std::string& path) {
    std::size_t done = 0;
    while (done < data.size()) {
        const auto n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            reject("Cannot write", path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void replaceAtomically(const std::string& target, bytes::ByteSpan data, const std::string& shownPath) {
    const auto slash = target.rfind('/');
    std::string temporary = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    Descriptor file{::mkstemp(temporary.data())};
    if (file.fd < 0) reject("Cannot write", shownPath, errno);
    try {
        // mkstemp makes the file private; give it the mode a new file would get.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(file.fd, 0666 & ~mask);
        writeAll(file.fd, data, shownPath);
        if (::fsync(file.fd) != 0) reject("Cannot write", shownPath, errno);
        if (::rename(temporary.c_str(), target.c_str()) != 0) reject("Cannot write", shownPath, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

}  // namespace

HostFolders defaultHostFolders() {
    HostFolders folders;
    const std::string identifier(APP_IDENTIFIER);
    folders.appConfig = environmentFolder("XDG_CONFIG_HOME", ".config") + "/" + identifier;
    folders.appLog = environmentFolder("XDG_DATA_HOME", ".local/share") + "/" + identifier + "/logs";
    const auto installed = executableFolder() + "/../share/ovicraft/resources";
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) {
        folders.resource = normalisedAbsolutePath(installed);
    } else {
        folders.resource = OVICRAFT_BUILD_RESOURCE_DIR;
    }
    return folders;
}

HeadlessHost::HeadlessHost(HostFolders folders, std::ostream& diagnostics)
    : folders_(std::move(folders)),
      scope_(ScopeFolders{folders_.resource, folders_.appConfig, folders_.appLog}),
      commands_(scope_, pool_, diagnostics),
      title_(APP_NAME) {}

std::string HeadlessHost::admitted(const std::string& path) const {
    if (!scope_.isAllowed(path)) throw HostRejection("path not allowed on the configured scope: " + path);
    return normalisedAbsolutePath(path);
}

std::string HeadlessHost::inConfig(const std::string& name) const { return folders_.appConfig + "/" + name; }

bytes::Bytes HeadlessHost::readBytes(const std::string& path) {
    const auto real = admitted(path);
    Descriptor file{::open(real.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) reject("Cannot read", path, errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) reject("Cannot read", path, errno);
    if (S_ISDIR(info.st_mode)) reject("Cannot read", path, EISDIR);

    bytes::Bytes content(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)));
    std::size_t done = 0;
    for (;;) {
        if (done == content.size()) content.resize(content.size() + 65536);  // the file grew, or has no size
        const auto n = ::read(file.fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            reject("Cannot read", path, errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    return content;
}

void HeadlessHost::writeBytes(const std::string& path, bytes::ByteSpan data) {
    replaceAtomically(admitted(path), data, path);
}

std::string HeadlessHost::readText(const std::string& name) {
    const auto content = readBytes(inConfig(name));
    return std::string(content.begin(), content.end());
}

void HeadlessHost::writeText(const std::string& name, const std::string& text) {
    writeBytes(inConfig(name), bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool HeadlessHost::exists(const std::string& path, bool relativeToConfig) {
    const auto real = admitted(relativeToConfig ? inConfig(path) : path);
    struct stat info {};
    return ::stat(real.c_str(), &info) == 0;
}

void HeadlessHost::createDirectory(const std::string& path, bool recursive) {
    const auto real = admitted(path);
    std::error_code error;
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
    if (dir == nullptr) reject("Cannot list", directory, errno);
    const std::string prefix = real == "/" ? real : real + "/";
    std::vector<DirEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        DirEntry listed{prefix + std::string(name), std::nullopt, std::nullopt};
        // The entry type comes with the listing; only links and unknown types need a stat.
        if (entry->d_type == DT_DIR || entry->d_type == DT_REG) {
            listed.isDirectory = entry->d_type == DT_DIR;
            listed.isSymlink = false;
        } else if (entry->d_type == DT_LNK) {
            struct stat info {};
            listed.isSymlink = true;
            listed.isDirectory = ::stat(listed.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back(std::move(listed));
    }
    ::closedir(dir);
    // Name order, so that listings (and everything built from them) are the same on every machine.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.path < b.path; });
    return entries;
}

std::string HeadlessHost::realPath(const std::string& path) {
    const auto real = admitted(path);
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(real.c_str(), nullptr), std::free);
    if (!resolved) reject("Cannot resolve", path, errno);
    return resolved.get();
}

std::string HeadlessHost::appConfigDirectory() { return folders_.appConfig; }

std::string HeadlessHost::resolveResource(const std::string& relativePath) {
    const auto root = normalisedAbsolutePath(folders_.resource);
    const auto resolved = normalisedAbsolutePath(root + "/" + relativePath);
    if (!isSameOrBelow(resolved, root)) {
        throw HostRejection("resource path leaves the resource folder: " + relativePath);
    }
    return resolved;
}

std::optional<std::vector<std::string>> HeadlessHost::openDialog(const OpenDialogOptions&) {
    throw HostRejection("Dialogs are not available without a window");
}

std::optional<std::string> HeadlessHost::saveDialog(const SaveDialogOptions&) {
    throw HostRejection("Dialogs are not available without a window");
}

void HeadlessHost::message(const std::string&, const MessageOptions&) {
    throw HostRejection("Dialogs are not available without a window");
}

std::string HeadlessHost::platform() { return "linux"; }

void HeadlessHost::exit(int code) { std::exit(code); }

std::string HeadlessHost::version() { return std::string(APP_VERSION); }

void HeadlessHost::setTitle(const std::string& title) {
    std::lock_guard lock(titleMutex_);
    title_ = title;
}

std::string HeadlessHost::title() const {
    std::lock_guard lock(titleMutex_);
    return title_;
}

nlohmann::json HeadlessHost::invoke(const std::string& command, const nlohmann::json& arguments) {
    auto answer = commands_.call(command, arguments);
    if (const auto* rejected = std::get_if<CommandRejected>(&answer)) throw HostRejection(rejected->text);
    return std::get<nlohmann::json>(std::move(answer));
}

}  // namespace ovicraft::host
