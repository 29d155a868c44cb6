/*
 * Writes a planned agent to a sink as a stream: the magic first, then for each block its data
 * fetched or built, checked, stored and written before the next one is touched. blockData supplies
 * the bytes and asks dataProblem about those that come from a file. Faults surface midway, so
 * after an exception the sink may already hold the magic and earlier blocks, and the caller must
 * not take that output for a whole agent.
 */
#include "agent/agent_writer.hpp"

#include <memory>

#include "agent/agent_build_exception.hpp"
#include "creatures/att_check.hpp"
#include "errors/cancellation.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/pray_layout.hpp"
#include "sprites/c16_check.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::agent {

namespace {

// Why the data is not what its block's name and type say it is; nothing when it is.
std::optional<std::string> dataProblem(const PlannedBlock& block, const bytes::Bytes& data) {
    // The parsed tags are thrown away; parsing serves only to find out whether the file holds
    // tags. This test comes first, so for such a type the name's ending plays no part.
    if (pray::holdsTags(block.type)) {
        try {
            pray::parseTagBlockData(data);
        } catch (const pray::PrayException& failure) {
            return "a " + block.type + " block must hold tags: " + failure.what();
        }
        return std::nullopt;
    }
    // Lower-cased so that "NORN.C16" is checked like "norn.c16". A name with neither ending is
    // accepted with any content.
    const auto lower = text::toLowerAscii(block.name);
    if (lower.ends_with(".c16")) {
        if (auto problem = sprites::c16Problem(data)) return "it is not a C16 sprite: " + *problem;
    } else if (lower.ends_with(".att")) {
        if (auto problem = creatures::attProblem(data)) return "it is not an ATT file: " + *problem;
    }
    return std::nullopt;
}

std::shared_ptr<const bytes::Bytes> blockData(const PlannedBlock& block, host::FilePort& files) {
    // Tests whether tags are present, not whether there are any: a tag block with empty lists
    // still takes this way and never reads `file`, which is empty for it.
    if (block.tags) return std::make_shared<const bytes::Bytes>(pray::tagDataInOrder(*block.tags));
    auto data = std::make_shared<const bytes::Bytes>(files.readBytes(block.file));
    if (const auto problem = dataProblem(block, *data)) {
        throw AgentBuildException(block.where + ": \"" + text::escapeNameForTerminal(block.file) +
                                  "\" cannot be the data of block " + block.type + " \"" +
                                  text::escapeNameForTerminal(block.name) + "\": " + *problem);
    }
    return data;
}

}  // namespace

std::vector<WrittenBlock> writeAgent(const AgentPlan& plan, host::FilePort& files, const bytes::ByteSink& sink,
                                     const std::stop_token& stop) {
    const bytes::Bytes magic(pray::PRAY_MAGIC.begin(), pray::PRAY_MAGIC.end());
    sink(magic);
    std::vector<WrittenBlock> written;
    for (const auto& block : plan.blocks) {
        // Stands outside the try, so a cancellation reaches the caller as it is.
        throwIfCancelled(stop);
        try {
            const auto stored = pray::storeBlockDataAs(blockData(block, files), block.storage, block.name);
            pray::writeBlockTo(sink, block.type, block.name, stored);
            // Reports what was really stored, not what the plan asked for: Smaller does not say in
            // advance whether the block ends up compressed.
            written.push_back({block.type, block.name, stored.uncompressedLength,
                               static_cast<std::uint32_t>(stored.bytes->size()),
                               stored.flags == pray::PRAY_BLOCK_COMPRESS_FLAG});
        } catch (const pray::PrayException& failure) {
            // Adds the block's place, which these exceptions lack. An AgentBuildException from
            // blockData already carries it and passes both handlers untouched.
            throw AgentBuildException(block.where + ": " + failure.what());
        } catch (const host::HostRejection& failure) {
            throw AgentBuildException(block.where + ": " + failure.what());
        }
    }
    return written;
}

}  // namespace ovicraft::agent
