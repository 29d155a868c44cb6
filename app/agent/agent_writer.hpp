#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "agent/agent_plan.hpp"
#include "bytes/bytes.hpp"
#include "host/file_port.hpp"

namespace ovicraft::agent {

// A block as it went into the agent.
struct WrittenBlock {
    std::string type;
    std::string name;
    std::uint32_t size = 0;        // its data
    std::uint32_t storedSize = 0;  // in the file
    bool compressed = false;
};

// Hands the agent's bytes to `sink`: "PRAY", then every planned block in order, each stored
// as planned. A file's bytes are read (through the host's file services) when its block is
// written, one file at a time, and must be what the block's name says: a ".c16" a C16 sprite,
// an ".att" an ATT text, the data of a block type that holds tags, tags. Checks the stop token
// before every block (CancelledException); any other fault is an AgentBuildException naming
// the block's place in the source.
std::vector<WrittenBlock> writeAgent(const AgentPlan& plan, host::FilePort& files, const bytes::ByteSink& sink,
                                     const std::stop_token& stop = {});

}  // namespace ovicraft::agent
