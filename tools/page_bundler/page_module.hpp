#pragma once

#include <string>
#include <vector>

namespace ovicraft::tools {

// One name an import statement binds: the other module's export and the local name.
struct ImportBinding {
    std::string exported;
    std::string local;
};

struct ModuleImport {
    std::string from;  // a module of the same folder ("log.js")
    std::vector<ImportBinding> bindings;
    int line = 0;  // from 1
};

// A page module read for bundling: what it imports and exports, and its lines with the import
// statements left blank (the bundle binds imports before the module's first line, as a module's
// are bound before it runs) and the `export` words dropped, one output line for each line of
// the file.
struct PageModule {
    std::string name;
    std::vector<ModuleImport> imports;
    std::vector<std::string> exports;
    std::vector<std::string> lines;
};

// The table the bundle keeps every module's exports in; no module may use the name.
inline constexpr char MODULE_TABLE[] = "ovicraft$modules";

// Reads one module within the syntax page_bundler.hpp describes; throws ovicraft::Exception
// "{name}:{line}: {fault}" for anything outside it.
PageModule readPageModule(const std::string& name, const std::string& text);

}  // namespace ovicraft::tools
