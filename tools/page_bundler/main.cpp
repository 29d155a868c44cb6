// page_bundler MODULE_FOLDER ENTRY.js OUTPUT.js
// Joins the page's modules, from ENTRY.js in MODULE_FOLDER, into OUTPUT.js and its source map
// OUTPUT.js.map, which names the modules under the folder's own name.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "build_output/build_output.hpp"
#include "errors/exception.hpp"
#include "page_bundler/page_bundler.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: page_bundler MODULE_FOLDER ENTRY.js OUTPUT.js\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const auto read = [&folder](const std::string& name) {
            std::ifstream in(folder / name, std::ios::binary);
            if (!in) throw ovicraft::Exception("no such file in " + folder.string());
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        const std::filesystem::path output = argv[3];
        const auto bundle = ovicraft::tools::bundlePage(
            argv[2], read, {output.filename().string(), folder.lexically_normal().filename().string()});
        ovicraft::tools::writeBuildOutput(output.string() + ".map", bundle.sourceMap);
        ovicraft::tools::writeBuildOutput(output.string(), bundle.script);
    } catch (const std::exception& error) {
        std::cerr << "page_bundler: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
