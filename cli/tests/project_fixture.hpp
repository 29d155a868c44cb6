#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pray/pray_file.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli::testing {

namespace fs = std::filesystem;

// A copy of the generated sample breed (genus 0, breed "z": parts a to q, both genders, ages
// 0 to 6, ATT files for a to n in "Body Data") in a temporary folder, for a test to change.
struct SampleProject {
    ovicraft::testing::TempDir root;
    fs::path folder = root.path() / "project";

    SampleProject() { fs::copy(OVICRAFT_SAMPLE_BREED_DIR, folder, fs::copy_options::recursive); }

    std::string str() const { return folder.string(); }
    fs::path sprite(const std::string& name) const { return folder / name; }
    fs::path att(const std::string& name) const { return folder / "Body Data" / name; }
    std::string outside(const std::string& name) const { return (root.path() / name).string(); }
};

inline ovicraft::testing::ProcessResult runOvicraft(std::vector<std::string> args) {
    args.insert(args.begin(), OVICRAFT_EXECUTABLE);
    return ovicraft::testing::runProcess(args);
}

pray::PrayFile readAgent(const fs::path& file);
std::vector<std::string> fileBlockNames(const pray::PrayFile& agent);
// A tag of the agent's first block, the EGGS block; empty when it has none.
std::string stringTag(const pray::PrayFile& agent, const std::string& name);
std::int32_t intTag(const pray::PrayFile& agent, const std::string& name);

// Every file below the folder, by path relative to it.
std::vector<std::string> filesBelow(const fs::path& folder);

// The peak resident memory of a run of `argv` in MiB, from the system's account of a finished
// child; 255 when it fails (and at most 254 otherwise).
long peakMebibytesOf(const std::vector<std::string>& argv);

}  // namespace ovicraft::cli::testing
