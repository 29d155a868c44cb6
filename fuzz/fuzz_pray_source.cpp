// PRAY source text of any bytes and any encoding: a read may fail only with its own exception,
// and what it reads is checked against what it promises (four-character block types, names
// and strings Windows-1252 can hold); the source written from what was read reads back as the
// same blocks, as an unpacked agent's source must.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "bytes/windows_1252.hpp"
#include "pray_source/pray_source_exception.hpp"
#include "pray_source/source_parser.hpp"
#include "pray_source/source_writer.hpp"

namespace {

using namespace ovicraft::pray_source;

void forgetPositions(PraySource& source) {
    for (auto& block : source.blocks) {
        std::visit([](auto& b) { b.position = {}; }, block);
        if (auto* group = std::get_if<SourceGroup>(&block)) {
            for (auto& tag : group->tags) tag.position = {};
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PraySource source;
    try {
        source = parsePraySource({data, size}, "fuzz.txt");
    } catch (const PraySourceException&) {
        return 0;
    }
    for (const auto& block : source.blocks) {
        std::visit(
            [](const auto& read) {
                if (read.type.size() != 4 || ovicraft::bytes::firstCharacterWithoutWindowsCP1252Byte(read.name)) {
                    __builtin_trap();
                }
            },
            block);
    }
    const auto written = writePraySource(source);
    auto again = parsePraySource({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()}, "again.txt");
    forgetPositions(source);
    forgetPositions(again);
    if (again.blocks != source.blocks) __builtin_trap();
    return 0;
}
