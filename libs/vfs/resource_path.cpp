/*
 * Classifies and rewrites path strings without asking a file system: "resource:" is matched after
 * trimming and without regard to case, "memory:/" exactly as written.
 */
#include "vfs/resource_path.hpp"

#include <cctype>

#include "bytes/io_exception.hpp"
#include "paths/normalised_path.hpp"
#include "text/string_util.hpp"

namespace ovicraft::vfs {

namespace {

constexpr std::string_view RESOURCE = "resource:";

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

bool isResourcePath(std::string_view path) {
    // A path shorter than the scheme gives a shorter piece, which simply compares unequal.
    return text::toLowerAscii(trimmed(path).substr(0, RESOURCE.size())) == RESOURCE;
}

std::optional<std::string> resourceRelativePath(std::string_view path) {
    if (!isResourcePath(path)) return std::nullopt;
    // The check above proves the scheme is there, so the cut stays in range: " Resource:/a.txt "
    // gives "a.txt".
    auto rest = trimmed(path).substr(RESOURCE.size());
    if (rest.starts_with('/')) rest.remove_prefix(1);
    return std::string(rest);
}

void refuseNulByte(std::string_view path) {
    if (paths::containsNulByte(path)) throw FileException(std::string(path), paths::nulBytePathMessage(path));
}

std::string memoryKey(std::string_view name) {
    refuseNulByte(name);
    if (name.starts_with(MEMORY_SCHEME)) return std::string(name);
    // One slash goes because the scheme ends in its own.
    if (name.starts_with('/')) name.remove_prefix(1);
    return std::string(MEMORY_SCHEME) + std::string(name);
}

}  // namespace ovicraft::vfs
