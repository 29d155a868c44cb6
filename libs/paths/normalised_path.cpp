/*
 * Works on path text alone, except for reading the current directory to complete a relative path.
 * Normalising splits at slashes, keeps a stack of components and joins what is left. The folder
 * test relies on both its paths having gone through that step.
 */
#include "paths/normalised_path.hpp"

#include <unistd.h>

#include <cerrno>

#include <vector>

namespace ovicraft::paths {

namespace {

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only a buffer that is too small is worth retrying, with double the size. Any other
        // failure falls back to the root.
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

}  // namespace

std::string lexicallyNormal(std::string_view path) {
    const bool absolute = path.starts_with('/');
    // The stack holds views into the argument, so no component is copied until the result is
    // built.
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const auto part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A kept ".." must not be removed by the next one, or "../../a" would lose both. For
            // "a/../../b", the first ".." removes "a", the second is kept, and the result is
            // "../b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const auto part : parts) {
        if (absolute || !result.empty()) result += '/';
        result += part;
    }
    if (result.empty()) return absolute ? "/" : ".";
    return result;
}

std::string normalisedAbsolutePath(std::string_view path) {
    if (path.starts_with('/')) return lexicallyNormal(path);
    // If the current directory is "/", the doubled slash this makes is dropped as an empty
    // component.
    return lexicallyNormal(currentDirectory() + "/" + std::string(path));
}

std::string folderPartOf(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string fileNamePartOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isSameOrBelow(std::string_view path, std::string_view folder) {
    // The root needs its own case because it already ends in the slash that the next check looks
    // for after the folder. That check is what keeps "/ab" out of "/a".
    if (folder == "/") return true;
    return path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool containsNulByte(std::string_view path) { return path.find('\0') != std::string_view::npos; }

std::string nulBytePathMessage(std::string_view path) {
    std::string shown;
    for (const char c : path) {
        if (c == '\0') {
            shown += "\\0";
        } else {
            shown += c;
        }
    }
    return "Path contains a NUL byte: " + shown;
}

}  // namespace ovicraft::paths
