// PRAY source text of any bytes and any encoding: a read may fail only with its own exception,
// and what it reads is checked against what it promises (four-character block types, names
// and strings Windows-1252 can hold).
#include <cstddef>
#include <cstdint>
#include <variant>

#include "bytes/windows_1252.hpp"
#include "pray_source/pray_source_exception.hpp"
#include "pray_source/source_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovicraft::pray_source;
    try {
        const auto source = parsePraySource({data, size}, "fuzz.txt");
        for (const auto& block : source.blocks) {
            std::visit(
                [](const auto& read) {
                    if (read.type.size() != 4 || ovicraft::bytes::firstCharacterOutsideWindowsCP1252(read.name)) {
                        __builtin_trap();
                    }
                },
                block);
        }
    } catch (const PraySourceException&) {
    }
    return 0;
}
