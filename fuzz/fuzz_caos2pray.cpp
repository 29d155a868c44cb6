// CAOS2PRAY scripts of any bytes and any encoding: a read may fail only with its own exception,
// and what it reads is checked against what it promises (four-character block types, names and
// strings Windows-1252 can hold, the same tags in every name block, messages that name the script).
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "bytes/windows_1252.hpp"
#include "pray_source/caos2pray.hpp"
#include "pray_source/pray_source_exception.hpp"

namespace {

bool holdsOnlyWindows1252(const std::string& text) {
    return !ovicraft::bytes::firstCharacterWithoutWindowsCP1252Byte(text).has_value();
}

bool namesTheScript(const std::string& message) { return message.rfind("fuzz.cos:", 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovicraft::pray_source;
    try {
        const auto script = parseCaos2Pray({data, size}, "fuzz.cos");
        for (const auto& message : script.errors) {
            if (!namesTheScript(message)) __builtin_trap();
        }
        for (const auto& message : script.source.warnings) {
            if (!namesTheScript(message)) __builtin_trap();
        }
        if (!script.errors.empty()) return 0;
        const SourceGroup* first = nullptr;
        for (const auto& block : script.source.blocks) {
            if (const auto* group = std::get_if<SourceGroup>(&block)) {
                if (first == nullptr) first = group;
                if (group->tags != first->tags) __builtin_trap();
                for (const auto& tag : group->tags) {
                    const auto* text = std::get_if<std::string>(&tag.value);
                    if (!holdsOnlyWindows1252(tag.name) || (text != nullptr && !holdsOnlyWindows1252(*text))) {
                        __builtin_trap();
                    }
                }
            }
            std::visit(
                [](const auto& read) {
                    if (read.type.size() != 4 || !holdsOnlyWindows1252(read.name)) __builtin_trap();
                },
                block);
        }
    } catch (const PraySourceException&) {
    }
    return 0;
}
