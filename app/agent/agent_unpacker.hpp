#pragma once

#include <string>
#include <vector>

#include "agent/unpack_names.hpp"
#include "pray/pray_file.hpp"
#include "pray_source/pray_source.hpp"

namespace ovicraft::agent {

// A text file an unpack writes beside the source: a script or a long value a tag reads with `@`.
struct UnpackedText {
    std::string fileName;
    std::string text;  // UTF-8
};

// The PRAY source of an agent, made block by block as the agent is read, so that `agent build`
// of it gives back the same agent: the blocks, tags, values and compression flags as they were.
// Names and values come exactly as the file holds them (pray::TagText::Exact); every file name
// it gives out is safe (UnpackNames). No I/O.
class AgentUnpacker {
public:
    // `sourceFileName` is the source's own name, which no other file may take.
    explicit AgentUnpacker(const std::string& sourceFileName);

    // Fails with AgentBuildException when the block cannot be written in a PRAY source (a type
    // of other characters than letters, digits, '-', '_' and '.'; a name of more than 127 bytes).
    void addTagBlock(const std::string& type, const std::string& name, const pray::PrayFileTags& tags, bool compressed);
    // The file name the block's data is to be written under.
    std::string addDataBlock(const std::string& type, const std::string& name, bool compressed);

    std::string sourceText() const;
    const std::vector<UnpackedText>& textFiles() const { return texts_; }

private:
    pray_source::SourceTagValue stringValue(const std::string& blockName, const std::string& tagName,
                                            const std::string& value);

    UnpackNames names_;
    pray_source::PraySource source_;
    std::vector<UnpackedText> texts_;
    std::size_t blocks_ = 0;
};

}  // namespace ovicraft::agent
