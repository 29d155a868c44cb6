/*
 * Checks bundlePage from outside, on modules held in memory. One test feeds it small module sets
 * it must refuse and compares the exact fault text, one checks the number encoding of the source
 * map, and one bundles the fixture modules and follows the decoded map from each generated line
 * back to the module line it came from. The last relies on linesOf to split both sides in the same
 * way, so that their line indexes agree.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "errors/exception.hpp"
#include "page_bundler/page_bundler.hpp"
#include "page_bundler/source_map.hpp"
#include "page_bundler_fixture.hpp"

namespace ovicraft::tools {
namespace {

// Bundles the modules from main.js and gives the fault text. A set that is accepted gives
// "(bundled)", which matches no expected fault, so a missing refusal shows up as an ordinary
// mismatch. An exception of another type is not caught here and fails the test.
std::string faultOf(const std::map<std::string, std::string>& modules) {
    try {
        bundlePage("main.js", readerOf(modules), {"ovicraft.js", "js"});
    } catch (const Exception& error) {
        return error.what();
    }
    return "(bundled)";
}

// Whatever the bundle could not keep as the modules mean it is refused, naming file and line.
TEST(PageBundler, RefusesWhatItCannotKeepAsTheModulesMeanIt) {
    const std::string a = "export const a = 1;\n";
    const struct {
        const char* what;
        std::map<std::string, std::string> modules;
        std::string fault;
    } cases[] = {
        {"default export", {{"main.js", "export default 1;\n"}},
         "main.js:1: only `export` of a function, class or const is supported in the page's modules"},
        {"a live binding", {{"main.js", "// x\nexport let n = 1;\n"}},
         "main.js:2: only `export` of a function, class or const is supported in the page's modules"},
        {"an export list", {{"main.js", "const n = 1;\nexport { n };\n"}},
         "main.js:2: only `export` of a function, class or const is supported in the page's modules"},
        {"a namespace import", {{"main.js", "import * as all from \"./a.js\";\n"}, {"a.js", a}},
         "main.js:1: only `import { name, name as other } from \"./module.js\";` is supported"},
        {"a side-effect import", {{"main.js", "import \"./a.js\";\n"}, {"a.js", a}},
         "main.js:1: only `import { name, name as other } from \"./module.js\";` is supported"},
        {"code after the import", {{"main.js", "import { a } from \"./a.js\"; a();\n"}, {"a.js", a}},
         "main.js:1: only `import { name, name as other } from \"./module.js\";` is supported"},
        {"an import without its semicolon", {{"main.js", "import { a } from \"./a.js\"\n"}, {"a.js", a}},
         "main.js:1: only `import { name, name as other } from \"./module.js\";` is supported"},
        {"another folder", {{"main.js", "import { a } from \"../a.js\";\n"}},
         "main.js:1: only modules of the same folder can be imported (\"./name.js\"), not \"../a.js\""},
        {"a bare name", {{"main.js", "import { a } from \"a.js\";\n"}},
         "main.js:1: only modules of the same folder can be imported (\"./name.js\"), not \"a.js\""},
        {"a dynamic import", {{"main.js", "const m = 1;\nconst p = import (\"./a.js\");\n"}},
         "main.js:2: import() and import.meta are not supported in the page's modules"},
        {"import.meta", {{"main.js", "console.log(import.meta.url);\n"}},
         "main.js:1: import() and import.meta are not supported in the page's modules"},
        {"top-level await", {{"main.js", "await 1;\n"}}, "main.js:1: top-level await is not supported in the page's modules"},
        {"the bundle's own name", {{"main.js", "ovicraft$modules.x = 1;\n"}},
         "main.js:1: the name ovicraft$modules belongs to the bundle"},
        {"an export made twice", {{"main.js", "export const n = 1;\nexport function n() {}\n"}}, "main.js:2: n is exported twice"},
        {"a name not exported", {{"main.js", "\nimport { a, b } from \"./a.js\";\n"}, {"a.js", a}},
         "main.js:2: b is not exported by a.js"},
        {"a name bound twice",
         {{"main.js", "import { a } from \"./a.js\";\nimport { a } from \"./b.js\";\n"}, {"a.js", a}, {"b.js", a}},
         "main.js:2: a is imported twice"},
        {"a cycle",
         {{"main.js", "import { a } from \"./a.js\";\n"},
          {"a.js", "import { b } from \"./b.js\";\nexport const a = 1;\n"},
          {"b.js", "import { a } from \"./a.js\";\nexport const b = 1;\n"}},
         "import cycle: a.js -> b.js -> a.js"},
        {"a missing module", {{"main.js", "import { a } from \"./gone.js\";\n"}},
         "cannot read the module gone.js (imported by main.js): no such module"},
        {"a fault in an imported module", {{"main.js", "import { a } from \"./a.js\";\n"}, {"a.js", "\n\nexport var a;\n"}},
         "a.js:3: only `export` of a function, class or const is supported in the page's modules"},
    };
    for (const auto& c : cases) EXPECT_EQ(faultOf(c.modules), c.fault) << c.what;
}

TEST(PageBundler, WritesSourceMapNumbersInBase64Vlq) {
    // The sign takes one of the first digit's five bits, so 15 is the largest value that fits one
    // digit (30, "e") and 16 and -16 are the first to need two. 1000 becomes 2000, which splits
    // into 16, 30 and 1; with 32 added to the first two, that is 48, 62 and 1, or "w+B".
    const std::pair<int, const char*> cases[] = {{0, "A"}, {1, "C"}, {-1, "D"}, {15, "e"}, {16, "gB"}, {-16, "hB"}, {1000, "w+B"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(base64Vlq(value), text) << value;
}

// Every line the map gives an origin is that line of that module, the import and export words
// aside, so the inspector and error positions point at the module's own line.
TEST(PageBundler, MapsEveryModuleLineToItsOwnLine) {
    const auto bundle = bundlePage("main.js", readerOf(fixtureModules()), {"ovicraft.js", "js"});
    EXPECT_TRUE(bundle.script.ends_with("//# sourceMappingURL=ovicraft.js.map\n"));
    const auto map = decodeLineMap(bundle.sourceMap);
    EXPECT_EQ(map.file, "ovicraft.js");
    const auto generated = linesOf(bundle.script);
    // This stops the test on a mismatch, because the loop below uses an index into the origins for
    // the generated lines as well.
    ASSERT_EQ(map.origins.size() + 1, generated.size());  // the script ends with a newline
    std::map<std::string, int> mappedLines;
    // Carried from one mapped line to the next, which needs the lines of an import to follow each
    // other in the bundle. In b.js, "import {" has no semicolon and sets it, "note as remember,"
    // leaves it set, and the line with "from" clears it, so all three are expected blank.
    bool inImport = false;
    for (std::size_t k = 0; k < map.origins.size(); ++k) {
        const auto& origin = map.origins[k];
        // Lines the bundle adds itself have no module line to compare with.
        if (origin.source < 0) continue;
        const auto& name = map.sources.at(static_cast<std::size_t>(origin.source));
        // The prefix comes from the "js" passed to bundlePage; it must be there before three
        // characters are cut off to get the fixture's key.
        ASSERT_TRUE(name.starts_with("js/")) << name;
        const auto module = name.substr(3);
        EXPECT_EQ(map.contents.at(static_cast<std::size_t>(origin.source)), fixtureModules().at(module));
        const auto source = linesOf(fixtureModules().at(module)).at(static_cast<std::size_t>(origin.line));
        ++mappedLines[module];
        // An import statement's lines are left blank: its bindings are made before the module runs.
        if (source.starts_with("import")) {
            EXPECT_EQ(generated[k], "") << name << ':' << origin.line;
            inImport = source.find(';') == std::string::npos;
        } else if (inImport) {
            EXPECT_EQ(generated[k], "") << name << ':' << origin.line;
            inImport = source.find(';') == std::string::npos;
        } else {
            // Just the word is dropped and the space after it stays: "export const seen = [];"
            // must come out as " const seen = [];", so putting "export" back in front restores the
            // source line.
            EXPECT_EQ(source.starts_with("export") ? "export" + generated[k] : generated[k], source)
                << name << ':' << origin.line;
        }
    }
    for (const auto& [module, text] : fixtureModules()) {
        // The loop above checks only lines that have an origin, so this count catches lines left
        // unmapped. log.js has five lines and linesOf gives six with the empty one at the end,
        // hence the - 1. A module missing from the map counts 0 and fails.
        EXPECT_EQ(mappedLines[module], static_cast<int>(linesOf(text).size() - 1)) << module;
    }
}

}  // namespace
}  // namespace ovicraft::tools
