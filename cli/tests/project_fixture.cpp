#include "project_fixture.hpp"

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

}  // namespace ovicraft::cli::testing
