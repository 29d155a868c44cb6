#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/bytes.hpp"
#include "pray/tag.hpp"

namespace ovicraft::pray {

// A block's data as it is stored: possibly compressed, with the length before
// compression and the flags. Shared, so that an attached file's bytes are not copied
// until they go into the finished file.
struct StoredBlockData {
    std::shared_ptr<const bytes::Bytes> bytes;
    std::uint32_t uncompressedLength = 0;
    std::uint32_t flags = 0;
};

// The first two header fields, encoded. A block type must be four characters long
// (InvalidTokenLengthException); a name must leave room for a NUL (PrayException).
bytes::Bytes blockTypeField(std::string_view blockType);
bytes::Bytes blockNameField(std::string_view blockName);

// Compresses the data when a level other than 0 is given; keeps it as it is when there
// is none or the compressor fails. Throws PrayException for data too large for the
// 32-bit length fields.
StoredBlockData storeBlockData(std::shared_ptr<const bytes::Bytes> data, std::optional<int> compressionLevel,
                               std::string_view blockName);

// The 144-byte header: type, name, stored length, uncompressed length, flags.
void writeBlockHeader(bytes::ByteStreamWriterEx& writer, bytes::ByteSpan typeField, bytes::ByteSpan nameField,
                      const StoredBlockData& data);

// The tag data: integer tags, then string tags, each kind once per name (the last tag
// of a name wins) and ordered by name in UTF-16 code units.
bytes::Bytes tagBlockData(const std::vector<Tag>& tags, bool unescape);

void writeTagBlock(bytes::ByteStreamWriterEx& writer, std::string_view blockType, std::string_view blockName,
                   const std::vector<Tag>& tags, bool unescape, std::optional<int> compressionLevel);

// The lines of a script value with the compiler's directive lines ("*#...",
// "**CAOS2PRAY...") left out, joined with CR LF.
std::string stripScriptDirectives(std::string_view script);

// Backslash escapes of PRAY source text: \n, \r, \t, \" and \\.
std::string unescapeTagValue(std::string_view value);

}  // namespace ovicraft::pray
