/*
 * Lets the tests read back what a run of the program wrote and measure the memory it took. The tag
 * lookups look at the first block only and answer a missing block, tag list or name with a fixed
 * value, so the caller's expectation shows the mismatch. The folder listing is sorted because
 * directory iteration has no set order.
 */
#include "project_fixture.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "pray/pray_file_reader.hpp"

namespace ovicraft::cli::testing {

pray::PrayFile readAgent(const fs::path& file) { return pray::readPrayFile(ovicraft::testing::readFileBytes(file)); }

std::vector<std::string> fileBlockNames(const pray::PrayFile& agent) {
    std::vector<std::string> names;
    for (const auto& block : agent.blocks) {
        if (block.type == "FILE") names.push_back(block.name);
    }
    return names;
}

std::string stringTag(const pray::PrayFile& agent, const std::string& name) {
    if (agent.blocks.empty() || !agent.blocks.front().tags) return "";
    for (const auto& tag : agent.blocks.front().tags->stringTags) {
        if (tag.name == name) return tag.value;
    }
    return "";
}

std::int32_t intTag(const pray::PrayFile& agent, const std::string& name) {
    if (agent.blocks.empty() || !agent.blocks.front().tags) return -1;
    for (const auto& tag : agent.blocks.front().tags->intTags) {
        if (tag.name == name) return tag.value;
    }
    return -1;
}

std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).generic_string());
    }
    std::ranges::sort(files);
    return files;
}

long peakMebibytesOf(const std::vector<std::string>& argv) {
    // RUSAGE_CHILDREN gives the largest peak among the children waited for so far, so each
    // measurement gets a fresh fork; in the test process an earlier, larger run would hide this
    // one.
    const pid_t child = fork();
    if (child == 0) {
        const auto result = ovicraft::testing::runProcess(argv);
        rusage usage{};
        if (result.exitCode != 0 || getrusage(RUSAGE_CHILDREN, &usage) != 0) _exit(255);
        // An exit status carries only 8 bits: a peak of 307200 KiB is 300 MiB and comes back as
        // 254.
        _exit(static_cast<int>(std::min<long>(usage.ru_maxrss / 1024, 254)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace ovicraft::cli::testing
