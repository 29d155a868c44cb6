/*
 * Joins a page's modules into one classic script and builds its source map. Modules are loaded
 * depth first from the entry, then their imports are checked against the exports of the modules
 * they name, and only then is anything written. Each module becomes a function that runs at once
 * and stores its frozen exports in a shared table, from which later modules bind their imports.
 * The order is therefore essential: a module's entry must be in the table before an importer reads
 * it.
 */
#include "page_bundler/page_bundler.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "errors/exception.hpp"
#include "page_bundler/page_module.hpp"
#include "page_bundler/source_map.hpp"

namespace ovicraft::tools {

namespace {

// The text is the module as it was read and goes into the source map; the module's own lines have
// been edited for the bundle.
struct OrderedModule {
    PageModule module;
    std::string text;
};

// Every module the entry reaches, each after the modules it imports.
class ModuleOrder {
public:
    // Keeps a reference, so the reader must outlive this object.
    explicit ModuleOrder(const ModuleReader& read) : read_(read) {}

    // Meant for one call: the result is moved out while done_ keeps its names, so a second call
    // would skip the modules already visited.
    std::vector<OrderedModule> from(const std::string& entry) {
        visit(entry, "");
        return std::move(order_);
    }

private:
    // Adds a module after the recursion into its imports. If a imports b and c, and b imports c,
    // the order becomes c, b, a, and c is read once.
    void visit(const std::string& name, const std::string& importer) {
        if (done_.contains(name)) return;
        // A name still in the chain is a module whose imports are being visited, so meeting it
        // again closes a cycle. The message starts at that module and not at the entry: a.js ->
        // b.js -> a.js.
        if (const auto open = std::find(chain_.begin(), chain_.end(), name); open != chain_.end()) {
            std::string cycle;
            for (auto at = open; at != chain_.end(); ++at) cycle += *at + " -> ";
            throw Exception("import cycle: " + cycle + name);
        }
        std::string text;
        try {
            text = read_(name);
        } catch (const std::exception& error) {
            throw Exception("cannot read the module " + name + (importer.empty() ? "" : " (imported by " + importer + ")") +
                            ": " + error.what());
        }
        // Outside the try block because these faults already name their module and line.
        auto module = readPageModule(name, text);
        chain_.push_back(name);
        for (const auto& import : module.imports) visit(import.from, name);
        chain_.pop_back();
        done_.insert(name);
        // The module is moved only now, since the loop above was still reading its imports.
        order_.push_back({std::move(module), std::move(text)});
    }

    const ModuleReader& read_;
    std::vector<std::string> chain_;
    std::set<std::string> done_;
    std::vector<OrderedModule> order_;
};

// Every imported name is one its module exports, and no local name is bound twice.
void checkImports(const std::vector<OrderedModule>& modules) {
    std::map<std::string, const PageModule*> byName;
    for (const auto& read : modules) byName[read.module.name] = &read.module;
    for (const auto& read : modules) {
        std::set<std::string> locals;
        for (const auto& import : read.module.imports) {
            const auto where = read.module.name + ":" + std::to_string(import.line) + ": ";
            // Cannot miss: ModuleOrder has visited each import, so its module is in the list.
            const auto& exports = byName.at(import.from)->exports;
            for (const auto& binding : import.bindings) {
                if (std::find(exports.begin(), exports.end(), binding.exported) == exports.end()) {
                    throw Exception(where + binding.exported + " is not exported by " + import.from);
                }
                // The set spans all import statements of one module, so { a } from one module and
                // { b as a } from another clash on a.
                if (!locals.insert(binding.local).second) throw Exception(where + binding.local + " is imported twice");
            }
        }
    }
}

// Keeps one origin for each line of the script. The text handed to line() must hold no newline, or
// the origins would fall out of step with the script.
class BundleWriter {
public:
    void line(const std::string& text, LineOrigin origin = {}) {
        script_ += text;
        script_ += '\n';
        origins_.push_back(origin);
    }
    const std::string& script() const { return script_; }
    const std::vector<LineOrigin>& origins() const { return origins_; }

private:
    std::string script_;
    std::vector<LineOrigin> origins_;
};

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

// The statement that binds an import's names from the module table.
std::string tableRead(const ModuleImport& import) {
    // An empty import list binds nothing, though the module it names is still loaded and run.
    if (import.bindings.empty()) return "";
    std::string names;
    for (const auto& binding : import.bindings) {
        if (!names.empty()) names += ", ";
        // A renamed import turns into a destructuring pattern: { a, b as c } gives { a, b: c }.
        names += binding.exported == binding.local ? binding.local : binding.exported + ": " + binding.local;
    }
    return " const { " + names + " } = " + MODULE_TABLE + "[" + quotedName(import.from) + "];";
}

}  // namespace

PageBundle bundlePage(const std::string& entry, const ModuleReader& readModule, const BundleNames& names) {
    const auto modules = ModuleOrder(readModule).from(entry);
    checkImports(modules);

    BundleWriter out;
    const std::string table = MODULE_TABLE;
    out.line("// The page's program: its modules, each after those it imports (made by page_bundler).");
    out.line("(function () {");
    out.line("\"use strict\";");
    out.line("const " + table + " = Object.create(null);");
    std::vector<MappedSource> sources;
    for (const auto& [module, text] : modules) {
        // Taken before the push, so it is the index of the source added next.
        const int source = static_cast<int>(sources.size());
        sources.push_back({names.sourceFolder.empty() ? module.name : names.sourceFolder + "/" + module.name, text});
        // The imports are bound first, as a module's are bound before it runs.
        std::string imports;
        for (const auto& import : module.imports) imports += tableRead(import);
        // The bindings share the line of the function's opening, which leaves the module's own
        // lines to follow one for one. Line k of the module, counted from 0, is recorded with
        // origin k.
        out.line(table + "[" + quotedName(module.name) + "] = (function () {" + imports);
        for (std::size_t k = 0; k < module.lines.size(); ++k) out.line(module.lines[k], {source, static_cast<int>(k)});
        std::string exports;
        for (const auto& name : module.exports) exports += ", " + name;
        // On a line of its own, so a // comment ending the module's last line cannot swallow it.
        // With a null prototype, looking up a name that was not exported finds nothing inherited.
        out.line("return Object.freeze({ __proto__: null" + exports + " });");
        out.line("}());");
    }
    out.line("if (globalThis.navigator && globalThis.navigator.webdriver === true) {");
    out.line("    Object.defineProperty(globalThis, \"ovicraftModules\", { value: Object.freeze(" + table + ") });");
    out.line("}");
    out.line("}());");
    out.line("//# sourceMappingURL=" + names.scriptFile + ".map");
    return {out.script(), lineSourceMap(names.scriptFile, sources, out.origins())};
}

}  // namespace ovicraft::tools
