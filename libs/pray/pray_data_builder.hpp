#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pray/block_with_tags_builder.hpp"
#include "pray/inline_file.hpp"
#include "pray/pray_block.hpp"
#include "pray/pray_data.hpp"

namespace ovicraft::pray {

// Makes a PrayData: a language, tag blocks made with tagBlock(), and the files they
// attach, each once.
class PrayDataBuilder {
public:
    static constexpr const char* DEFAULT_LANGUAGE = "en-GB";
    // Where the validation of built data reports its errors.
    static constexpr const char* BUILT_FILE_PATH = "vfs://pray.txt";

    // With `validate`, throws PrayException unless the language looks like "en" or "en-GB".
    PrayDataBuilder& withLanguage(const std::string& language, bool validate = true);

    // The builder of a new block; its build() adds the block and its files here, so this
    // builder must outlive it.
    BlockWithTagsBuilder tagBlock(std::string blockTag, std::string blockName);

    // The name is both read and written; an equal inline file is not added twice.
    PrayDataBuilder& withInlineFile(const std::string& name);
    PrayDataBuilder& withInlineFile(InlineFile inlineFile);
    PrayDataBuilder& withBlock(std::shared_ptr<const PrayBlock> block);

    PrayData build() const;

private:
    std::string language_ = DEFAULT_LANGUAGE;
    std::vector<InlineFile> inlineFiles_;
    // Where each input file name stands in inlineFiles_: an egg attaches thousands of files,
    // and looking for a repeat among all of them each time would take the square of their count.
    std::unordered_multimap<std::string, std::size_t> inlineFilesByInput_;
    std::vector<std::shared_ptr<const PrayBlock>> blocks_;
};

}  // namespace ovicraft::pray
