/*
 * Keeps five remembered folders as string members of one JSON object, with the public getters and
 * setters passing their key to get() and set(). Both take the mutex and start from load(), which
 * answers the remembered object if a save has succeeded and otherwise parses the file. set()
 * changes its copy, writes it out and remembers it only once the write has succeeded.
 */
#include "settings/dedur_config.hpp"

#include "errors/exception.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"

namespace ovicraft::settings {

namespace {

constexpr std::string_view LAST_PROJECT_ROOT = "last_project_root";
constexpr std::string_view LAST_GENETICS_DIRECTORY = "last_genetics_directory";
constexpr std::string_view LAST_AGENTS_DIRECTORY = "last_agents_directory";
constexpr std::string_view LAST_GLYPH_DIRECTORY = "last_glyph_directory";
constexpr std::string_view LAST_ATT_ROOT = "last_att_root";

// "{what}; {type}: {message}", a line break, then where the failure came from.
void logConsoleError(std::string_view what, const std::exception& failure) {
    log::Log::eWith(log::LOG_CONSOLE, [&] {
        return std::string(what) + "; " + describeFailure(failure) + "\n" + causeTrace(failure);
    });
}

}  // namespace

DedurConfig::DedurConfig(host::FilePort& host) : host_(host) {}

std::optional<std::string> DedurConfig::getLastProjectRoot() { return get(LAST_PROJECT_ROOT); }
bool DedurConfig::setLastProjectRoot(const std::string& value) { return set(LAST_PROJECT_ROOT, value); }
std::optional<std::string> DedurConfig::getLastGeneticsDirectory() { return get(LAST_GENETICS_DIRECTORY); }
bool DedurConfig::setLastGeneticsDirectory(const std::string& value) { return set(LAST_GENETICS_DIRECTORY, value); }
std::optional<std::string> DedurConfig::getLastAgentsDirectory() { return get(LAST_AGENTS_DIRECTORY); }
bool DedurConfig::setLastAgentsDirectory(const std::string& value) { return set(LAST_AGENTS_DIRECTORY, value); }
std::optional<std::string> DedurConfig::getLastGlyphDirectory() { return get(LAST_GLYPH_DIRECTORY); }
bool DedurConfig::setLastGlyphDirectory(const std::string& value) { return set(LAST_GLYPH_DIRECTORY, value); }
// The getter says Path and the setter Root, but both use the same key, so a value set by one is
// read by the other.
std::optional<std::string> DedurConfig::getLastAttPath() { return get(LAST_ATT_ROOT); }
bool DedurConfig::setLastAttRoot(const std::string& value) { return set(LAST_ATT_ROOT, value); }

std::optional<std::string> DedurConfig::get(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto settings = load();
    const auto member = settings.find(key);
    // A member such as 7 stays in the object and is written back by later saves; it just reads as
    // nothing.
    if (member == settings.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

bool DedurConfig::set(std::string_view key, const std::string& value) {
    // Held from the load to the save: two setters that each started from the same loaded
    // object would otherwise write back without each other's member.
    std::lock_guard lock(mutex_);
    auto changed = load();
    changed[std::string(key)] = value;
    // load() returns early once something has been saved, so the folder is ensured again here in
    // case it has gone since.
    ensureDirectory();
    std::string text;
    try {
        // dump() throws on text that is not valid UTF-8. Serialising before writing means such a
        // value leaves the file as it was.
        text = changed.dump();
    } catch (const nlohmann::ordered_json::exception& failure) {
        logConsoleError("Failed to save config", failure);
        return false;
    }
    try {
        host_.writeText(std::string(CONFIG_FILE_NAME), text);
    } catch (const CancelledException&) {
        // Cancellation is not reported as a failed save: it passes through to the caller, and
        // saved_ keeps its former value.
        throw;
    } catch (const std::exception&) {
        return false;
    }
    // Comes after the write, so a failed save leaves the getters answering the former object.
    saved_ = std::move(changed);
    return true;
}

nlohmann::ordered_json DedurConfig::load() {
    // Returns a copy, which set() can change without touching saved_ before the write succeeds.
    if (saved_) return *saved_;
    ensureDirectory();
    const auto text = readFile();
    if (!text) return nlohmann::ordered_json::object();
    try {
        auto parsed = nlohmann::ordered_json::parse(*text);
        // set() assigns by key, which throws on an array or a plain string, so valid JSON such as
        // [1] is replaced by an empty object here. Nothing is logged for it, unlike text that does
        // not parse.
        return parsed.is_object() ? parsed : nlohmann::ordered_json::object();
    } catch (const nlohmann::ordered_json::exception& failure) {
        logConsoleError("Failed to load existing config", failure);
        return nlohmann::ordered_json::object();
    }
}

std::optional<std::string> DedurConfig::readFile() {
    const std::string name(CONFIG_FILE_NAME);
    try {
        if (!host_.exists(name, true)) return std::nullopt;
        return host_.readText(name);
    } catch (const CancelledException&) {
        throw;
    } catch (const std::exception& failure) {
        logConsoleError("Failed to read config", failure);
        return std::nullopt;
    }
}

void DedurConfig::ensureDirectory() { host_.createDirectory(host_.appConfigDirectory(), true); }

}  // namespace ovicraft::settings
