#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/file_port.hpp"

namespace ovicraft::settings {

// The folders the user last used in each file dialog, kept across runs as one compact JSON
// object in the host's application configuration directory. Members it does not know are
// written back as they were loaded; a new member goes after the existing ones.
//
// Until the first successful save every read loads the file again; after it, reads answer
// the saved object and never touch the disk. Unreadable or unparsable settings count as
// empty (logged under "@CONSOLE"). A failure to create the configuration directory reaches
// the caller. Safe for concurrent use; every call blocks while it works on the file.
class DedurConfig {
public:
    static constexpr std::string_view CONFIG_FILE_NAME = "ovicraft.config.json";

    explicit DedurConfig(host::FilePort& host);

    // Each getter answers nothing when its member is missing or is not a string; each
    // setter answers whether the file was written.
    std::optional<std::string> getLastProjectRoot();
    bool setLastProjectRoot(const std::string& value);
    std::optional<std::string> getLastGeneticsDirectory();
    bool setLastGeneticsDirectory(const std::string& value);
    std::optional<std::string> getLastAgentsDirectory();
    bool setLastAgentsDirectory(const std::string& value);
    std::optional<std::string> getLastGlyphDirectory();
    bool setLastGlyphDirectory(const std::string& value);
    std::optional<std::string> getLastAttPath();
    bool setLastAttRoot(const std::string& value);

private:
    std::optional<std::string> get(std::string_view key);
    bool set(std::string_view key, const std::string& value);

    // Callers hold mutex_.
    nlohmann::ordered_json load();
    std::optional<std::string> readFile();
    void ensureDirectory();

    host::FilePort& host_;
    std::mutex mutex_;
    std::optional<nlohmann::ordered_json> saved_;  // the last object written successfully
};

}  // namespace ovicraft::settings
