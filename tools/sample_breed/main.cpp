// sample_breed OUT_DIR: writes the sample breed project (sprites and body data) into OUT_DIR.
// The build runs it to make the sample that the tests and the run script use.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "sample_breed/sample_breed.hpp"

namespace {

namespace fs = std::filesystem;
using ovicraft::sample_breed::ATT_FOLDER;
using ovicraft::sample_breed::SamplePart;

constexpr std::string_view USAGE = "usage: sample_breed OUT_DIR";

// A failure whose text is for the user.
struct Failure {
    std::string message;
};

// Whether every entry under `folder` is a regular file or the body-data folder that this
// tool writes, so that writing again replaces only its own earlier output.
void checkFolderHoldsOnlySample(const fs::path& folder, const std::set<std::string>& names) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        const fs::file_status status = it->symlink_status(error);
        if (error) break;
        const bool known = (status.type() == fs::file_type::regular && names.contains(relative)) ||
                           (status.type() == fs::file_type::directory && relative == ATT_FOLDER);
        if (!known) {
            throw Failure{folder.string() + " is not empty and is not a sample breed (it holds " + relative +
                          "); choose an empty folder"};
        }
    }
    if (error) throw Failure{"cannot read the folder " + folder.string() + ": " + error.message()};
}

void prepareFolder(const fs::path& folder, const std::set<std::string>& names) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (status.type() == fs::file_type::not_found) {
        fs::create_directories(folder, error);
        if (error) throw Failure{"cannot create the folder " + folder.string() + ": " + error.message()};
    } else if (error) {
        throw Failure{"cannot read the folder " + folder.string() + ": " + error.message()};
    } else if (status.type() != fs::file_type::directory) {
        throw Failure{folder.string() + " is not a folder"};
    } else {
        checkFolderHoldsOnlySample(folder, names);
    }
    fs::create_directory(folder / ATT_FOLDER, error);
    if (error) throw Failure{"cannot create the folder " + (folder / ATT_FOLDER).string() + ": " + error.message()};
}

void writeFile(const fs::path& file, const ovicraft::bytes::Bytes& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) throw Failure{"cannot write " + file.string()};
}

int run(const fs::path& folder) {
    const auto parts = ovicraft::sample_breed::sampleParts();
    std::set<std::string> names;
    for (const SamplePart& part : parts) names.insert(part.relativePath);
    prepareFolder(folder, names);
    for (const SamplePart& part : parts) writeFile(folder / part.relativePath, ovicraft::sample_breed::sampleFileContent(part));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::cout << USAGE << "\nWrites the sample breed (genus 0, breed z: sprites of parts a to q and their "
                     "body data) into OUT_DIR,\nwhich must be empty, missing or an earlier sample.\n";
        return std::cout.flush() ? 0 : 1;
    }
    if (argc != 2 || first.empty() || first.starts_with('-')) {
        std::cerr << USAGE << "\n";
        return 2;
    }
    try {
        return run(fs::path(first));
    } catch (const Failure& failure) {
        std::cerr << "sample_breed: " << failure.message << "\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "sample_breed: out of memory\n";
    } catch (const std::exception&) {
        std::cerr << "sample_breed: the sample could not be made\n";
    }
    return 1;
}
