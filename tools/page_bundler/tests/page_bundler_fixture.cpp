/*
 * Supplies the module texts the bundler tests work on and the means to check the result. readerOf
 * serves the texts to bundlePage by name, linesOf cuts scripts and module texts into lines, and
 * decodeLineMap turns the source map back into one LineOrigin for each generated line. The decoder
 * shares no code with base64Vlq, so a mistake there is not mirrored here.
 */
#include "page_bundler_fixture.hpp"

#include <nlohmann/json.hpp>

#include "errors/exception.hpp"

namespace ovicraft::tools {

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// line mapping test knows an import by "import" at the start of a line and its end by a semicolon,
// and expects a final newline, so new texts must keep to that form.
const std::map<std::string, std::string>& fixtureModules() {
    static const std::map<std::string, std::string> modules{
        {"log.js",
         "// Records what ran, in order.\n"
         "export const seen = [];\n"
         "export function note(what) {\n"
         "    seen.push(what);\n"
         "}\n"},
        {"a.js",
         "import { note } from \"./log.js\";\n"
         "\n"
         "const secret = \"a\";\n"
         "note(secret);\n"
         "export const thisAtTop = this;\n"
         "export class Counter {\n"
         "    static count = 0;\n"
         "}\n"
         "export async function later() { return secret; }\n"},
        {"b.js",
         "import {\n"
         "    note as remember,\n"
         "} from \"./log.js\";\n"
         "import { Counter } from \"./a.js\";\n"
         "\n"
         "const secret = \"b\";\n"
         "remember(secret);\n"
         "Counter.count += 1;\n"
         "export function* numbers() { yield 1; yield 2; }\n"},
        {"main.js",
         "import { numbers } from \"./b.js\";\n"
         "import { Counter, thisAtTop } from \"./a.js\";\n"
         "\n"
         "note(\"main\");  // bound by the import below, as a module's imports are bound before it runs\n"
         "import { note, seen } from \"./log.js\"; // what ran\n"
         "const strict = (function () { return this; }()) === undefined;\n"
         "globalThis.result = JSON.stringify({ seen, count: Counter.count, numbers: [...numbers()],\n"
         "    thisAtTop: typeof thisAtTop, strict });\n"},
    };
    return modules;
}

ModuleReader readerOf(const std::map<std::string, std::string>& modules) {
    // The lambda holds its own copy of the map, so the reader still works after the caller's map
    // is gone.
    return [modules](const std::string& name) {
        const auto found = modules.find(name);
        if (found == modules.end()) throw Exception("no such module");
        return found->second;
    };
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Whatever follows the last newline is a line too, so an empty text gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

namespace {

// Adds up five bits a digit, lowest first, until a digit without the 32 bit ends the value; its
// lowest bit is then the sign. "hB" is 33 and 1, which gives 1 + 32 = 33 and so -16.
std::vector<int> decodeSegment(const std::string& segment) {
    static const std::string DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<int> values;
    int value = 0;
    int shift = 0;
    for (const char c : segment) {
        const auto digit = static_cast<int>(DIGITS.find(c));
        value += (digit & 31) << shift;
        shift += 5;
        if ((digit & 32) == 0) {
            values.push_back((value & 1) ? -(value >> 1) : (value >> 1));
            value = 0;
            shift = 0;
        }
    }
    return values;
}

}  // namespace

DecodedLineMap decodeLineMap(const std::string& json) {
    const auto map = nlohmann::json::parse(json);
    DecodedLineMap decoded{map.at("file"), map.at("sources"), map.at("sourcesContent"), {}};
    int source = 0;
    int line = 0;
    const auto mappings = map.at("mappings").get<std::string>();
    std::size_t start = 0;
    while (true) {
        const auto end = mappings.find(';', start);
        const auto lineText = mappings.substr(start, end == std::string::npos ? std::string::npos : end - start);
        LineOrigin origin;
        if (!lineText.empty()) {
            // The values are column, source, source line and source column, each but the first
            // relative to the segment before, so the totals run on across lines without a segment.
            // Just the first segment of a line is read, which is enough for maps with one segment
            // a line, as lineSourceMap writes them.
            const auto values = decodeSegment(lineText.substr(0, lineText.find(',')));
            source += values.at(1);
            line += values.at(2);
            origin = {source, line};
        }
        decoded.origins.push_back(origin);
        // Tested after the push, so the piece behind the last semicolon counts: two semicolons
        // give three origins.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return decoded;
}

}  // namespace ovicraft::tools
