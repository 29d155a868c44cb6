/*
 * Turns paths into absolute, normalised text and compares them by whole components. Apart from
 * asking for the current directory, it works on the text alone, so the path need not exist.
 */
#include "host/normalised_path.hpp"

#include <unistd.h>

#include <vector>

namespace ovicraft::host {

namespace {

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means only that the buffer is too small, so it is doubled; other failures, such
        // as a deleted current directory, fall back to the root.
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

}  // namespace

std::string normalisedAbsolutePath(std::string_view path) {
    std::string full;
    if (path.empty() || path.front() != '/') {
        full = currentDirectory();
        full += '/';
    }
    full += path;

    std::vector<std::string_view> parts;
    // The parts are views into full, which must stay unchanged until the result is built.
    std::string_view rest(full);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const auto part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const auto part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

bool isSameOrBelow(std::string_view path, std::string_view folder) {
    if (folder == "/") return true;
    // The '/' test keeps "/a/bc" from counting as below "/a/b".
    return path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

}  // namespace ovicraft::host
