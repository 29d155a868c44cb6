#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ovicraft::tools {

// The page's program as the window serves it: one classic script and its source map.
struct PageBundle {
    std::string script;
    std::string sourceMap;
};

// Where the bundle goes: the script's file name (named by the map and by the script's
// sourceMappingURL comment) and the folder, relative to the map, under which the map names
// the modules ("js" gives "js/log.js").
struct BundleNames {
    std::string scriptFile;
    std::string sourceFolder;
};

// Answers the text of a module by its file name; throws when it cannot.
using ModuleReader = std::function<std::string(const std::string& name)>;

// Joins the page's ES modules, starting from `entry`, into one classic script. A classic
// script runs as soon as the document is parsed; module scripts wait for the first rendering
// update, which cost the window's start tens of milliseconds.
//
// Each module runs once, after the modules it imports, in a strict function scope of its own,
// so its top-level names stay its own, as in a module. What it imports are the values its
// dependencies exported, bound before its first line runs (wherever the import stands): live
// bindings are not kept, so a module may export only functions, classes and constants. Only this much of the module syntax is read:
//   import { a, b as c } from "./other.js";   (at the start of a line, possibly over several)
//   export function f / export async function f / export function* f / export class C /
//   export const NAME                          (at the start of a line)
// Anything else that a module's export or import could be (export default, export lists,
// export let, namespace or side-effect imports, import() and import.meta, top-level await,
// modules in other folders, import cycles, a name the other module does not export) is
// refused with the file and line, so the bundle never differs from the modules silently.
// Every line of a module keeps its own line in the bundle, which the source map records.
//
// When the page runs under WebDriver (navigator.webdriver), the bundle also publishes each
// module's exports, frozen, as globalThis.ovicraftModules["log.js"], for end-to-end tests.
//
// Throws ovicraft::Exception naming the module and line of the first fault.
PageBundle bundlePage(const std::string& entry, const ModuleReader& readModule, const BundleNames& names);

}  // namespace ovicraft::tools
