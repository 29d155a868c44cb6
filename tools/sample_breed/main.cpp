// sample_breed OUT_DIR: writes the sample breed project (sprites and body data) into OUT_DIR.
// The build runs it to make the sample that the tests and the run script use.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "build_output/build_output.hpp"
#include "sample_breed/folder_tool.hpp"
#include "sample_breed/sample_breed.hpp"

namespace {

namespace fs = std::filesystem;
using ovicraft::sample_breed::ATT_FOLDER;
using ovicraft::sample_breed::SamplePart;
using ovicraft::sample_breed::ToolFailure;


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
            throw ToolFailure{folder.string() + " is not empty and is not a sample breed (it holds " + relative +
                          "); choose an empty folder"};
        }
    }
    if (error) throw ToolFailure{"cannot read the folder " + folder.string() + ": " + error.message()};
}


void writeFile(const fs::path& file, const ovicraft::bytes::Bytes& content) {
    const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
    try {
        ovicraft::tools::writeBuildOutput(file.string(), text);
    } catch (const std::runtime_error&) {
        throw ToolFailure{"cannot write " + file.string()};
    }
}

int run(const fs::path& folder) {
    const auto parts = ovicraft::sample_breed::sampleParts();
    std::set<std::string> names;
    for (const SamplePart& part : parts) names.insert(part.relativePath);
    ovicraft::sample_breed::prepareProjectFolder(folder, [&] { checkFolderHoldsOnlySample(folder, names); });
    for (const SamplePart& part : parts) writeFile(folder / part.relativePath, ovicraft::sample_breed::sampleFileContent(part));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return ovicraft::sample_breed::runFolderTool(
        argc, argv, "sample_breed",
        "Writes the sample breed (genus 0, breed z: sprites of parts a to q and their "
        "body data) into OUT_DIR,\nwhich must be empty, missing or an earlier sample.\n",
        "the sample", run);
}
