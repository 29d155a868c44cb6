/*
 * Builds a PRAY source in memory from the blocks of an agent, handed over one at a time in file
 * order. Each add first checks that a source can express the block, then appends it to the shared
 * source, with file names drawn from one shared set so that none repeats. The caller writes a data
 * block's bytes under the name addDataBlock returns, and after the last block writes out
 * sourceText and textFiles, which refer to each other by those names.
 */
#include "agent/agent_unpacker.hpp"

#include <algorithm>

#include "agent/agent_build_exception.hpp"
#include "bytes/windows_1252.hpp"
#include "pray/pray_layout.hpp"
#include "pray/tag_name_pattern.hpp"
#include "pray_source/source_writer.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::agent {

namespace {

// Longer values read better from a file of their own than from one source line.
constexpr std::size_t LONGEST_INLINE_VALUE = 200;

// Plain ASCII ranges give the same answer in every locale and for negative `char` values, which
// isalnum does not.
bool isSourceTypeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Gives an explicit hint either way, so a rebuild does not choose the storage for itself.
pray_source::CompressionHint hintOf(bool compressed) {
    return compressed ? pray_source::CompressionHint::Compressed : pray_source::CompressionHint::Stored;
}

bool hasControlCharacter(const std::string& value) {
    for (const char c : value) {
        // Where `char` is signed, the bytes of UTF-8 letters are negative and would pass for
        // control characters without this cast. A line break counts as one, so a value of several
        // lines goes to a file; a tab does not.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) return true;
    }
    return false;
}

void checkWritable(std::size_t number, const std::string& type, const std::string& name) {
    const auto where = "Block " + std::to_string(number) + " (" + text::escapeForTerminal(type) + " " +
                       text::quotedForTerminal(name) + ")";
    if (type.size() != pray::BLOCK_TYPE_SIZE || !std::all_of(type.begin(), type.end(), isSourceTypeCharacter)) {
        throw AgentBuildException(where +
                                  " cannot be unpacked: a PRAY source writes block types of four letters, digits, "
                                  "'-', '_' or '.'");
    }
    // Measured in Windows-1252 bytes, as the agent stores it: 100 letters "é" are 200 bytes of
    // UTF-8 but 100 here, and fit.
    if (bytes::encodeWindowsCP1252(name).size() > pray::MAX_BLOCK_NAME_LENGTH) {
        throw AgentBuildException(where + " cannot be unpacked: its name is longer than the " +
                                  std::to_string(pray::MAX_BLOCK_NAME_LENGTH) + " bytes a built agent's names hold");
    }
}

}  // namespace

// Claimed before any block, so a block of the same name gets a numbered file instead of
// overwriting the source.
AgentUnpacker::AgentUnpacker(const std::string& sourceFileName) { names_.claim(sourceFileName); }

pray_source::SourceTagValue AgentUnpacker::stringValue(const std::string& blockName, const std::string& tagName,
                                                       const std::string& value) {
    const bool script = pray::isScriptTagName(tagName) || pray::isRemoveScriptTagName(tagName);
    // A script goes to a file however short it is. For other values the limit counts UTF-8 bytes:
    // 200 stay in the source, 201 go to a file.
    if (!script && value.size() <= LONGEST_INLINE_VALUE && !hasControlCharacter(value)) return value;
    // A long value of tag "Info" in block "Egg" asks for "Egg - Info.txt"; claim may change that,
    // so the text and the reference both use the name it returns.
    const auto fileName = names_.claim(blockName + " - " + tagName + (script ? ".cos" : ".txt"));
    texts_.push_back({fileName, value});
    return pray_source::FileReference{fileName};
}

void AgentUnpacker::addTagBlock(const std::string& type, const std::string& name, const pray::PrayFileTags& tags,
                                bool compressed) {
    // The count goes up before the check, so messages number blocks from 1. A refused block adds
    // nothing to the source and claims no file name.
    checkWritable(++blocks_, type, name);
    pray_source::SourceGroup group{type, name, {}, {}, hintOf(compressed)};
    for (const auto& tag : tags.intTags) group.tags.push_back({tag.name, tag.value, {}});
    for (const auto& tag : tags.stringTags)
        group.tags.push_back({tag.name, stringValue(name, tag.name, tag.value), {}});
    source_.blocks.emplace_back(std::move(group));
}

std::string AgentUnpacker::addDataBlock(const std::string& type, const std::string& name, bool compressed) {
    checkWritable(++blocks_, type, name);
    auto fileName = names_.claim(name);
    source_.blocks.emplace_back(pray_source::SourceInline{type, name, fileName, {}, hintOf(compressed)});
    return fileName;
}

std::string AgentUnpacker::sourceText() const { return pray_source::writePraySource(source_); }

}  // namespace ovicraft::agent
