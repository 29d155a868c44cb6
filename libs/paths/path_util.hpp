#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/exception.hpp"

namespace ovicraft::paths {

// Paths are plain strings. "/" is the native separator; "\" is understood in input,
// because project folders and file names may come from other systems. Nothing here
// touches the file system.
namespace PathUtil {

inline constexpr char NATIVE_SEPARATOR = '/';

// Joins the components and resolves "." and ".." across them. A single component only
// has its slashes normalised. Throws Exception for a path that needs "~" expanded.
std::string combine(std::span<const std::string_view> components);
std::string combine(std::initializer_list<std::string_view> components);

bool isAbsolute(std::string_view path);

std::optional<std::string> getLastPathComponent(std::string_view path, std::optional<bool> nullIfBlank = std::nullopt);

// The parent, ending in its separator.
std::optional<std::string> getWithoutLastPathComponent(std::string_view path);

std::optional<std::string> getFileNameWithoutExtension(std::string_view fileName);

// Without the dot, letter case kept.
std::optional<std::string> getExtension(std::string_view fileName);

// The separator the splitting operations use for this path.
char separatorOf(std::string_view path);

}  // namespace PathUtil

// "/" when the path holds "/" or no separator at all; "\" when it holds only "\".
char pathSeparator(std::string_view path);

}  // namespace ovicraft::paths
