/*
 * Turns a list of line origins into source map text. lineSourceMap walks the generated lines in
 * order, writes at most one segment for a line through base64Vlq, and remembers the last source
 * and line written, because a segment holds only differences from them. An origin's source must
 * index `sources`, whose order the JSON keeps.
 */
#include "page_bundler/source_map.hpp"

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace ovicraft::tools {

std::string base64Vlq(int value) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The sign is the lowest bit; then five bits a digit, lowest first, 32 marking "more".
    auto rest = (static_cast<unsigned>(std::abs(value)) << 1) | (value < 0 ? 1U : 0U);
    std::string digits;
    // Runs at least once, so 0 still gives a digit. 16 is shifted to 32: five zero bits with more
    // to come ("g"), then 1 ("B").
    do {
        unsigned digit = rest & 31U;
        rest >>= 5;
        if (rest != 0) digit |= 32U;
        digits += DIGITS[digit];
    } while (rest != 0);
    return digits;
}

std::string lineSourceMap(const std::string& generatedFile, const std::vector<MappedSource>& sources,
                          const std::vector<LineOrigin>& lines) {
    // Each segment is relative to the one before it (the column to the line's start).
    std::string mappings;
    int source = 0;
    int sourceLine = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) mappings += ';';
        const auto& origin = lines[k];
        // The line keeps its empty place between semicolons and the running values stay: origins
        // {0,0}, none, {1,2} give "AAAA;;ACEA".
        if (origin.source < 0) continue;
        mappings += base64Vlq(0) + base64Vlq(origin.source - source) + base64Vlq(origin.line - sourceLine) + base64Vlq(0);
        source = origin.source;
        sourceLine = origin.line;
    }
    nlohmann::json names = nlohmann::json::array();
    nlohmann::json contents = nlohmann::json::array();
    for (const auto& mapped : sources) {
        names.push_back(mapped.name);
        contents.push_back(mapped.content);
    }
    const nlohmann::json map{{"version", 3},         {"file", generatedFile}, {"sources", names},
                             {"sourcesContent", contents}, {"names", nlohmann::json::array()}, {"mappings", mappings}};
    return map.dump() + "\n";
}

}  // namespace ovicraft::tools
