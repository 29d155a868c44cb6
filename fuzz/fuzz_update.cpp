// The update check's readers of outside text: the manifest (with the signature inside it)
// and the public key setting.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/update/minisign.hpp"
#include "desktop/update/update_exception.hpp"
#include "desktop/update/update_manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovicraft::desktop::update;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        parseUpdateManifest(text);
    } catch (const UpdateException&) {
    }
    try {
        parseMinisignSignature(text);
    } catch (const UpdateException&) {
    }
    try {
        parseMinisignPublicKeySetting(text);
    } catch (const UpdateException&) {
    }
    return 0;
}
