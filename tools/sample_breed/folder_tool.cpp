/*
 * Gives folder-writing tools their command line and their target folder. runFolderTool checks the
 * arguments, calls the tool's `run` with the path and turns what it throws into a message and exit
 * status 1. prepareProjectFolder is meant to be called inside `run`, since it reports trouble by
 * throwing ToolFailure.
 */
#include "sample_breed/folder_tool.hpp"

#include <exception>
#include <iostream>
#include <new>

#include "sample_breed/sample_breed.hpp"

namespace ovicraft::sample_breed {

void prepareProjectFolder(const std::filesystem::path& folder, const std::function<void()>& checkExisting) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    // Tested before `error`, which a missing path may set as well. The status does not follow
    // links, so a link to a folder is refused below as not a folder.
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(folder, error);
        if (error) throw ToolFailure{"cannot create the folder " + folder.string() + ": " + error.message()};
    } else if (error) {
        throw ToolFailure{"cannot read the folder " + folder.string() + ": " + error.message()};
    } else if (status.type() != fs::file_type::directory) {
        throw ToolFailure{folder.string() + " is not a folder"};
    } else {
        checkExisting();
    }
    const auto attFolder = folder / ATT_FOLDER;
    // A body-data folder that is already there is no error, so a tool can write again into its
    // earlier output.
    fs::create_directory(attFolder, error);
    if (error) throw ToolFailure{"cannot create the folder " + attFolder.string() + ": " + error.message()};
}

int runFolderTool(int argc, char** argv, std::string_view name, std::string_view help, std::string_view what,
                  const std::function<int(const std::filesystem::path&)>& run) {
    const std::string usage = "usage: " + std::string(name) + " OUT_DIR";
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << usage << '\n' << help;
        // Help that could not be written out counts as a failure.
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
        // Must stand before std::exception, its base class, which would otherwise catch it.
        std::cerr << name << ": out of memory\n";
    } catch (const std::exception&) {
        std::cerr << name << ": " << what << " could not be made\n";
    }
    return 1;
}

}  // namespace ovicraft::sample_breed
