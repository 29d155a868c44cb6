#include "sample_breed/folder_tool.hpp"

#include <exception>
#include <iostream>
#include <new>

namespace ovicraft::sample_breed {

int runFolderTool(int argc, char** argv, std::string_view name, std::string_view help, std::string_view what,
                  const std::function<int(const std::filesystem::path&)>& run) {
    const std::string usage = "usage: " + std::string(name) + " OUT_DIR";
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << usage << '\n' << help;
        return std::cout.flush() ? 0 : 1;
    }
    if (argc != 2 || first.empty() || first.starts_with('-')) {
        std::cerr << usage << '\n';
        return 2;
    }
    try {
        return run(std::filesystem::path(first));
    } catch (const ToolFailure& failure) {
        std::cerr << name << ": " << failure.message << '\n';
    } catch (const std::bad_alloc&) {
        std::cerr << name << ": out of memory\n";
    } catch (const std::exception&) {
        std::cerr << name << ": " << what << " could not be made\n";
    }
    return 1;
}

}  // namespace ovicraft::sample_breed
