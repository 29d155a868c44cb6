/*
 * Turns the endpoint's answer into an UpdateManifest, or throws at the first rule it breaks. Size,
 * JSON syntax and the top-level type are checked before members are read, and each address and
 * signature is checked as soon as it is read, so a returned manifest has passed every check.
 * Whether the signatures match the packages is left to the caller.
 */
#include "desktop/update/update_manifest.hpp"

#include <nlohmann/json.hpp>

#include "desktop/update/update_address.hpp"
#include "desktop/update/update_exception.hpp"

namespace ovicraft::desktop::update {

namespace {

// Being noreturn, it lets callers use an iterator or optional right after the test that refuses a
// bad one.
[[noreturn]] void refuse(const std::string& reason) {
    throw UpdateException("The update manifest is not valid: " + reason);
}

// The result refers into the given JSON object, so it is valid only as long as that object lives.
const std::string& stringMember(const nlohmann::json& manifest, const char* name) {
    const auto member = manifest.find(name);
    if (member == manifest.end()) refuse("it has no \"" + std::string(name) + "\"");
    if (!member->is_string()) refuse("its \"" + std::string(name) + "\" is not a string");
    const auto& value = member->get_ref<const std::string&>();
    // Dialogs and system calls take C strings: a NUL would cut the text short unseen.
    if (value.find('\0') != std::string::npos) refuse("its \"" + std::string(name) + "\" holds a NUL character");
    return value;
}

}  // namespace

UpdateManifest parseUpdateManifest(std::string_view json) {
    if (json.size() > MAX_MANIFEST_BYTES) {
        refuse("it is " + std::to_string(json.size()) + " bytes long, more than " + std::to_string(MAX_MANIFEST_BYTES));
    }
    // Parse errors carry positions but also library text: only the fact is reported.
    const auto manifest = nlohmann::json::parse(json, nullptr, false);
    // With exceptions turned off, the parser returns a discarded value for text it cannot read,
    // including invalid UTF-8.
    if (manifest.is_discarded()) refuse("it is not JSON text");
    // Without this test, an array would be reported as having no "version".
    if (!manifest.is_object()) refuse("it is not a JSON object");

    UpdateManifest result;
    const auto& version = stringMember(manifest, "version");
    const auto parsed = parseReleaseVersion(version);
    if (!parsed) refuse("its \"version\" is not of the form major.minor.patch");
    result.version = *parsed;
    result.notes = stringMember(manifest, "notes");
    result.url = stringMember(manifest, "url");
    checkUpdateAddress(result.url);
    result.signature = parseMinisignSignature(stringMember(manifest, "signature"));
    const auto window = manifest.find("window");
    if (window == manifest.end()) refuse("it has no \"window\"");
    if (!window->is_object()) refuse("its \"window\" is not an object");
    // The messages name only the member, so a signature missing here reads the same as one missing
    // at the top level.
    result.window.url = stringMember(*window, "url");
    checkUpdateAddress(result.window.url);
    result.window.signature = parseMinisignSignature(stringMember(*window, "signature"));
    return result;
}

}  // namespace ovicraft::desktop::update
