#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::desktop::update {

// Where dpkg lists the files of every installed package, one "<package>.list" each.
inline constexpr std::string_view DPKG_PACKAGE_DATABASE = "/var/lib/dpkg/info";

inline constexpr std::string_view PACKAGE_MANAGED_TEXT =
    "Ovicraft was installed by the package manager; update it through your package manager instead.";

// The name of the installed package whose file list holds `path` (the file itself, however
// the list or the path reach it through links), read from the "*.list" files of
// `packageDatabase`; absent when no package owns it or there is no such folder.
std::optional<std::string> owningPackage(const std::string& path, const std::string& packageDatabase);

// Refuses with an UpdateException (PACKAGE_MANAGED_TEXT) when a package owns `path`: the
// package manager would neither know of nor keep a file replaced behind its back.
void checkNotPackageManaged(const std::string& path, const std::string& packageDatabase);

}  // namespace ovicraft::desktop::update
