#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/file_port.hpp"
#include "pray/agent_block_writer.hpp"
#include "pray/pray_file.hpp"
#include "pray_source/pray_source.hpp"

namespace ovicraft::agent {

// One block of the agent to build: a tag block with its tags ready, or a block whose data is
// a file's bytes, read when the agent is written.
struct PlannedBlock {
    std::string type;
    std::string name;
    pray::BlockStorage storage = pray::BlockStorage::Smaller;
    std::optional<pray::PrayFileTags> tags;  // a tag block; absent for a file's block
    std::string file;                        // the file's absolute path, for a file's block
    std::string where;                       // "SOURCE:LINE:COL", for messages
};

struct AgentPlan {
    std::vector<PlannedBlock> blocks;
    std::vector<std::string> warnings;
    std::vector<std::string> inputs;  // the source and every file it names, as read
};

struct AgentBuildOptions {
    bool store = false;         // every block stored, whatever its hint
    bool allowOutside = false;  // files that lead outside the source's folder may be read
    // Admits a file outside the source's folder to the host's file-access scope (with
    // allowOutside); the folder itself is admitted by the caller.
    std::function<void(const std::string& path)> admitOutside;
};

// The blocks of a read source, its files resolved against `sourcePath`'s folder through the
// host's file services and the values of `@` tags read. A file that leaves the folder (an
// absolute name, "..", a link leading elsewhere) is refused unless options.allowOutside, and
// then named in a warning. Fails with AgentBuildException listing every fault.
AgentPlan planAgent(const std::string& sourcePath, const pray_source::PraySource& source, host::FilePort& files,
                    const AgentBuildOptions& options);

}  // namespace ovicraft::agent
