#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>

#include "bytes/byte_stream_writer_ex.hpp"
#include "pray/attachment_source.hpp"
#include "pray/text_value.hpp"

namespace ovicraft::pray {

// One named block of a PRAY file, before it is written.
class PrayBlock {
public:
    virtual ~PrayBlock() = default;

    // Appends the block (header and data) to the file being written; a block that
    // carries file content takes it from `attachments`.
    virtual void write(const std::stop_token& stop, const AttachmentSource& attachments,
                       bytes::ByteStreamWriterEx& writer, std::optional<int> compressionLevel) const = 0;
    // Structural equality: same kind and same fields.
    virtual bool equals(const PrayBlock& other) const = 0;

    std::int32_t startLine = 0;
    TextValue blockTag;  // four characters
    TextValue blockName;

protected:
    PrayBlock(std::int32_t line, TextValue tag, TextValue name)
        : startLine(line), blockTag(std::move(tag)), blockName(std::move(name)) {}
    PrayBlock(const PrayBlock&) = default;
    PrayBlock& operator=(const PrayBlock&) = default;
};

}  // namespace ovicraft::pray
