// CAOS scripts of any bytes: lexing and checking never fail but for the size cap, and a script
// that lexes formats to a script with the same program that formats to itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "caos/caos_checker.hpp"
#include "caos/caos_exception.hpp"
#include "caos/caos_formatter.hpp"
#include "caos/caos_lexer.hpp"

namespace {

using namespace ovicraft::caos;

std::vector<std::string_view> programOf(std::string_view script) {
    std::vector<std::string_view> texts;
    for (const auto& token : lexCaos(script, "fuzz.cos")) {
        if (token.kind != CaosTokenKind::Whitespace && token.kind != CaosTokenKind::Newline) {
            texts.push_back(token.text);
        }
    }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const auto tokens = lexCaos(script, "fuzz.cos");
    // The tokens cover the script, in order, byte for byte.
    std::size_t covered = 0;
    for (const auto& token : tokens) {
        if (token.text.data() != script.data() + covered) __builtin_trap();
        covered += token.text.size();
    }
    if (covered != script.size()) __builtin_trap();
    checkCaos(script, "fuzz.cos");
    if (!lexicalFaults(script, "fuzz.cos").empty()) return 0;
    std::string once;
    try {
        once = formatCaos(script, "fuzz.cos");
    } catch (const CaosException&) {
        return 0;  // larger than a formatted script may be
    }
    if (programOf(once) != programOf(script)) __builtin_trap();
    if (formatCaos(once, "fuzz.cos") != once) __builtin_trap();
    return 0;
}
