#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::vfs {

// A path whose trimmed, lower-cased form begins with "resource:".
bool isResourcePath(std::string_view path);

// The part of a resource path the host resolves: trimmed, without "resource:" and at
// most one "/" after it. Absent for other paths.
std::optional<std::string> resourceRelativePath(std::string_view path);

// "name", "/name" and "memory:/name" all file under "memory:/name". A name holding a NUL
// byte has no key: FileException.
std::string memoryKey(std::string_view name);

// Fails with FileException when the path holds a NUL byte, which would end it early for
// the operating system.
void refuseNulByte(std::string_view path);

inline constexpr std::string_view MEMORY_SCHEME = "memory:/";

}  // namespace ovicraft::vfs
