#include "desktop/update/package_ownership.hpp"

#include <sys/stat.h>

#include <filesystem>

#include "desktop/update/update_exception.hpp"
#include "host/host_rejection.hpp"
#include "host/regular_file.hpp"

namespace ovicraft::desktop::update {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view LIST_SUFFIX = ".list";

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// Only lines ending in the same file name are looked at closely: each of them is compared by
// device and inode, so that /bin/x in a list and /usr/bin/x behind a linked /bin still match.
bool listHolds(std::string_view list, std::string_view name, const FileIdentity& target) {
    while (!list.empty()) {
        const auto end = list.find('\n');
        const auto line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (line.size() <= name.size() || !line.ends_with(name) || line[line.size() - name.size() - 1] != '/') continue;
        const auto listed = identityOf(std::string(line));
        if (listed && listed->device == target.device && listed->inode == target.inode) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> owningPackage(const std::string& path, const std::string& packageDatabase) {
    const auto target = identityOf(path);
    if (!target) return std::nullopt;
    std::error_code error;
    // The file's own name, whatever a link to it is called.
    const auto name = fs::canonical(path, error).filename().string();
    if (error || name.empty()) return std::nullopt;
    for (fs::directory_iterator entry(packageDatabase, error), end; !error && entry != end; entry.increment(error)) {
        const auto file = entry->path().filename().string();
        if (file.size() <= LIST_SUFFIX.size() || !file.ends_with(LIST_SUFFIX)) continue;
        bytes::Bytes list;
        try {
            list = host::readRegularFile(entry->path().string(), file);
        } catch (const host::HostRejection&) {
            continue;  // a list that cannot be read, or is not a file, names nothing we can know of
        }
        if (listHolds(std::string_view(reinterpret_cast<const char*>(list.data()), list.size()), name, *target)) {
            return file.substr(0, file.size() - LIST_SUFFIX.size());
        }
    }
    return std::nullopt;
}

void checkNotPackageManaged(const std::string& path, const std::string& packageDatabase) {
    if (owningPackage(path, packageDatabase)) throw UpdateException(std::string(PACKAGE_MANAGED_TEXT));
}

}  // namespace ovicraft::desktop::update
