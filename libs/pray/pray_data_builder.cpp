/*
 * Collects a language, blocks and attached files, and copies them into a PrayData on build(). A
 * finished tag block comes back through a callback that adds the block and then its files. An
 * index by input name is kept in step with the file list to find repeats.
 */
#include "pray/pray_data_builder.hpp"

#include <algorithm>

#include "pray/language_format.hpp"
#include "pray/pray_exception.hpp"

namespace ovicraft::pray {

PrayDataBuilder& PrayDataBuilder::withLanguage(const std::string& language, bool validate) {
    // The check comes before the assignment, so a rejected language leaves the old one in place.
    if (validate && !isLanguageCode(language, LanguageForm::REGION_OPTIONAL)) {
        throw PrayException("Possibly invalid language detected expected format en-GB");
    }
    language_ = language;
    return *this;
}

BlockWithTagsBuilder PrayDataBuilder::tagBlock(std::string blockTag, std::string blockName) {
    return BlockWithTagsBuilder(std::move(blockTag), std::move(blockName),
                                [this](std::shared_ptr<const BlockWithTags> block,
                                       std::vector<std::string> fileNames) -> PrayDataBuilder& {
                                    withBlock(std::move(block));
                                    for (const auto& name : fileNames) withInlineFile(name);
                                    return *this;
                                });
}

PrayDataBuilder& PrayDataBuilder::withInlineFile(const std::string& name) {
    return withInlineFile(InlineFile{.outputFileName = TextValue(name), .inputFileName = TextValue(name)});
}

PrayDataBuilder& PrayDataBuilder::withInlineFile(InlineFile inlineFile) {
    const auto [first, last] = inlineFilesByInput_.equal_range(inlineFile.inputFileName.text);
    for (auto it = first; it != last; ++it) {
        // The same input under another output name is a different entry and is kept.
        if (inlineFiles_[it->second] == inlineFile) return *this;
    }
    // size() is the index the new file is about to get, so this must run before push_back, and the
    // name must be read before the move.
    inlineFilesByInput_.emplace(inlineFile.inputFileName.text, inlineFiles_.size());
    inlineFiles_.push_back(std::move(inlineFile));
    return *this;
}

PrayDataBuilder& PrayDataBuilder::withBlock(std::shared_ptr<const PrayBlock> block) {
    blocks_.push_back(std::move(block));
    return *this;
}

PrayData PrayDataBuilder::build() const {
    PrayData data;
    data.language = TextValue(language_);
    data.fullFilePath = BUILT_FILE_PATH;
    data.blocks = blocks_;
    data.inlineFiles = inlineFiles_;
    return data;
}

}  // namespace ovicraft::pray
