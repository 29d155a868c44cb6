/*
 * Writes the magic and the parsed blocks into one buffer, hands that to the sink, then adds a
 * header and data for each attached file in turn. fileBlock reads an attached file, checks it,
 * stores it and only then makes its header. writePrayData collects the same output into one piece.
 * A failure or cancellation among the attached files comes after earlier bytes have reached the
 * sink, so the output is whole only when the call returns normally.
 */
#include "pray/pray_file_writer.hpp"

#include <memory>
#include <string>
#include <vector>

#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/io_exception.hpp"
#include "errors/cancellation.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "pray/pray_block_writer.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/pray_layout.hpp"

namespace ovicraft::pray {

namespace {

constexpr std::size_t WRITER_CAPACITY = 1000;
constexpr std::size_t WRITER_GROWTH = 1000;

// A "FILE" block ready to be written: its header, and its data as the source handed it over.
struct FileBlock {
    bytes::Bytes header;
    std::shared_ptr<const bytes::Bytes> data;
};

void logProgress(const std::string& message) { log::Log::iWith(log::LOG_PROGRESS, message, {.replace = true}); }

// Pads with spaces on the left and leaves longer numbers whole. With 12 files the width is 2, so
// the third shows as " 3 of 12" and the counter does not jump about.
std::string rightAligned(std::size_t value, std::size_t width) {
    auto text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string blockNameOf(const InlineFile& file) {
    const auto& output = file.outputFileName.text;
    // An output name without a last path component is used whole.
    return paths::PathUtil::getLastPathComponent(output).value_or(output);
}

// A reader takes the data of a block type that holds tags for tags; such data must be
// tags, or the file could not be read back.
void checkReadableAsTags(const InlineFile& file, const std::string& name, const bytes::Bytes& data) {
    if (!holdsTags(file.blockTag)) return;
    try {
        // The parsed tags are dropped; what counts is whether parsing throws.
        parseTagBlockData(data);
    } catch (const PrayException& failure) {
        throw PrayException("Inline file " + file.inputFileName.text + " cannot be written as " + file.blockTag +
                                " block \"" + name + "\", whose data must be tags: " + failure.what(),
                            std::current_exception());
    }
}

FileBlock fileBlock(const AttachmentSource& attachments, const InlineFile& file,
                    std::optional<int> compressionLevel) {
    const auto name = blockNameOf(file);
    const auto typeField = blockTypeField(file.blockTag);
    const auto nameField = blockNameField(name);

    const auto& input = file.inputFileName.text;
    if (!attachments.exists(input)) {
        throw FileNotFoundException(input, "Failed to find inline file: " + input + " on line: " +
                                               std::to_string(file.lineNumber));
    }
    auto content = attachments.read(input);
    // Has to come before storeBlockData, which takes over the content and may compress it, while
    // the check needs the plain bytes.
    checkReadableAsTags(file, name, *content);
    auto stored = storeBlockData(std::move(content), compressionLevel, name);

    bytes::ByteStreamWriterEx header(BLOCK_HEADER_SIZE, WRITER_GROWTH);
    // The header describes the stored form of the data, so it can be written only once storing is
    // done, and before the bytes are moved out of `stored`.
    writeBlockHeader(header, typeField, nameField, stored);
    return {header.bytes(), std::move(stored.bytes)};
}

}  // namespace

void writePrayDataTo(const std::stop_token& stop, const AttachmentSource& attachments, const PrayData& data,
                     std::optional<int> compressionLevel, const bytes::ByteSink& sink) {
    bytes::ByteStreamWriterEx head(WRITER_CAPACITY, WRITER_GROWTH);
    head.writeStringWithCreaturesEncoding(PRAY_MAGIC);
    for (const auto& block : data.blocks) {
        throwIfCancelled(stop);
        block->write(stop, attachments, head, compressionLevel);
    }
    // The blocks reach the sink in one piece, so if one of them fails or the work is cancelled
    // before this point, the sink has received nothing.
    sink(head.view());

    const auto count = data.inlineFiles.size();
    const auto width = std::to_string(count).size();
    for (std::size_t k = 0; k < count; ++k) {
        throwIfCancelled(stop);
        const auto& file = data.inlineFiles[k];
        log::Log::iWith(
            log::LOG_PROGRESS,
            [&] {
                return "Inlining file " + rightAligned(k + 1, width) + " of " + std::to_string(count) + " : " +
                       file.inputFileName.text + " as " + file.outputFileName.text;
            },
            {.replace = true});
        // Lives for one turn of the loop, so this file's data can be freed before the next is
        // read. The header goes to the sink first, as the reader expects it in front of the data.
        const auto block = fileBlock(attachments, file, compressionLevel);
        sink(block.header);
        sink(*block.data);
    }
    logProgress("Finalizing bytes...");
}

bytes::Bytes writePrayData(const std::stop_token& stop, const AttachmentSource& attachments, const PrayData& data,
                           std::optional<int> compressionLevel) {
    return bytes::gathered([&](const bytes::ByteSink& sink) {
        writePrayDataTo(stop, attachments, data, compressionLevel, sink);
    });
}

}  // namespace ovicraft::pray
