#pragma once

#include <optional>
#include <string>

#include "settings/dedur_config.hpp"

namespace ovicraft::desktop {

// One setting the page may read and write: a member of the settings file.
struct PageSetting {
    std::optional<std::string> (settings::DedurConfig::*get)();
    bool (settings::DedurConfig::*set)(const std::string&);
};

// The setting of a key: "last_project_root", "last_genetics_directory",
// "last_agents_directory" or "last_glyph_directory". Anything else is refused with
// MalformedMessage "{command}: unknown setting \"{key}\"".
PageSetting pageSetting(const std::string& key, const std::string& command);

}  // namespace ovicraft::desktop
