/*
 * Maps a page's setting key to the pair of DedurConfig member functions that read and write it,
 * refusing keys outside a fixed table.
 */
#include "desktop/bridge/page_settings.hpp"

#include <functional>
#include <map>

#include "desktop/bridge/message_fields.hpp"

namespace ovicraft::desktop {

PageSetting pageSetting(const std::string& key, const std::string& command) {
    using settings::DedurConfig;
    // Built on the first call and kept. The entries are member pointers, so a lookup touches no
    // configuration; the caller applies them to its own DedurConfig.
    static const std::map<std::string, PageSetting, std::less<>> settings{
        {"last_project_root", {&DedurConfig::getLastProjectRoot, &DedurConfig::setLastProjectRoot}},
        {"last_genetics_directory", {&DedurConfig::getLastGeneticsDirectory, &DedurConfig::setLastGeneticsDirectory}},
        {"last_agents_directory", {&DedurConfig::getLastAgentsDirectory, &DedurConfig::setLastAgentsDirectory}},
        {"last_glyph_directory", {&DedurConfig::getLastGlyphDirectory, &DedurConfig::setLastGlyphDirectory}},
    };
    const auto found = settings.find(key);
    if (found == settings.end()) throw MalformedMessage(command + ": unknown setting \"" + key + "\"");
    return found->second;
}

}  // namespace ovicraft::desktop
