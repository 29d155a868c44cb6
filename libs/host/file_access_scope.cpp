/*
 * Decides whether a path may be touched by reducing it to a normalised absolute form and comparing
 * that with fixed patterns and with grants added at run time. The constructor splits each pattern
 * into a literal base folder and a list of component globs, which do not change afterwards; grants
 * go into a set of files and two lists of folders under a shared mutex. The check tries the
 * patterns first, without the lock, then the grants.
 */
#include "host/file_access_scope.hpp"

#include <algorithm>
#include <mutex>
#include <span>

#include "host/host_rejection.hpp"
#include "paths/normalised_path.hpp"

namespace ovicraft::host {

namespace {

using paths::isSameOrBelow;
using paths::normalisedAbsolutePath;

void refuseNulByte(std::string_view path) {
    if (paths::containsNulByte(path)) throw HostRejection(paths::nulBytePathMessage(path));
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        // Dropping empty parts means that "$APPCONFIG/" leaves no globs at all, so it matches only
        // the folder itself.
        if (!part.empty()) parts.push_back(part);
        // Needed before the removal: npos + 1 wraps to 0, nothing would be removed and the loop
        // would never end.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

bool matchGlobs(std::span<const std::string> globs, std::span<const std::string_view> parts) {
    if (globs.empty()) return parts.empty();
    if (globs.front() == "**") {
        for (std::size_t skip = 0; skip <= parts.size(); ++skip) {
            if (matchGlobs(globs.subspan(1), parts.subspan(skip))) return true;
        }
        return false;
    }
    return !parts.empty() && matchesComponent(globs.front(), parts.front()) &&
           matchGlobs(globs.subspan(1), parts.subspan(1));
}

}  // namespace

bool matchesComponent(std::string_view glob, std::string_view component) {
    const auto star = glob.find('*');
    if (star == std::string_view::npos) return glob == component;
    const auto head = glob.substr(0, star);
    if (!component.starts_with(head)) return false;
    const auto tail = glob.substr(star + 1);
    // Running up to the size itself lets the star stand for nothing at the end: "a*" matches "a".
    // For "a*c" and "abc" the tail "c" fails against "bc" at 1 and fits at 2.
    for (std::size_t at = head.size(); at <= component.size(); ++at) {
        if (matchesComponent(tail, component.substr(at))) return true;
    }
    return false;
}

const std::vector<std::string>& FileAccessScope::defaultPatterns() {
    static const std::vector<std::string> patterns = {
        "$RESOURCE/**", "$APPCONFIG/**/*", "$APPCONFIG/*", "$APPCONFIG/", "$APPLOG/*", "$APPLOG",
    };
    return patterns;
}

FileAccessScope::FileAccessScope(const ScopeFolders& folders, const std::vector<std::string>& patterns) {
    const std::pair<std::string_view, const std::string*> variables[] = {
        {"$RESOURCE", &folders.resource}, {"$APPCONFIG", &folders.appConfig}, {"$APPLOG", &folders.appLog}};
    for (const auto& text : patterns) {
        std::string_view rest(text);
        // A pattern that names no folder variable keeps the root as its base, and its components
        // are matched from there.
        Pattern pattern{std::string(1, '/'), {}};
        for (const auto& [name, folder] : variables) {
            if (rest.starts_with(name)) {
                // The folder is taken literally: a "*" in a user's folder name is no wild card.
                pattern.base = normalisedAbsolutePath(*folder);
                rest.remove_prefix(name.size());
                break;
            }
        }
        for (const auto part : components(rest)) pattern.globs.emplace_back(part);
        patterns_.push_back(std::move(pattern));
    }
}

void FileAccessScope::allowFile(std::string_view path) {
    refuseNulByte(path);
    std::unique_lock lock(mutex_);
    files_.insert(normalisedAbsolutePath(path));
}

void FileAccessScope::allowDirectory(std::string_view path, bool recursive) {
    refuseNulByte(path);
    std::unique_lock lock(mutex_);
    (recursive ? recursiveFolders_ : folders_).push_back(normalisedAbsolutePath(path));
}

bool FileAccessScope::matchesPattern(const std::string& path) const {
    for (const auto& pattern : patterns_) {
        if (!isSameOrBelow(path, pattern.base)) continue;
        const auto parts = components(std::string_view(path).substr(pattern.base == "/" ? 0 : pattern.base.size()));
        if (matchGlobs(pattern.globs, parts)) return true;
    }
    return false;
}

bool FileAccessScope::isAllowed(std::string_view rawPath) const {
    if (paths::containsNulByte(rawPath)) return false;
    const auto path = normalisedAbsolutePath(rawPath);
    if (matchesPattern(path)) return true;
    std::shared_lock lock(mutex_);
    if (files_.contains(path)) return true;
    const auto inside = [&](const std::string& folder) { return isSameOrBelow(path, folder); };
    if (std::any_of(recursiveFolders_.begin(), recursiveFolders_.end(), inside)) return true;
    // The minimum of 1 keeps the slash for entries of the root: "/a" gives "/" and not an empty
    // string, while "/a/b" gives "/a".
    const auto parent = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
    return std::any_of(folders_.begin(), folders_.end(),
                       [&](const std::string& folder) { return path == folder || parent == folder; });
}

}  // namespace ovicraft::host
