/*
 * Lays out PRAY blocks: a header with type, name, two lengths and flags, followed by the data. For
 * a tag block, writeTagBlock builds the fixed fields, serialises the tags with tagBlockData, lets
 * storeBlockData compress them if asked, and then appends header and data. Tags are reduced to the
 * last one per name and sorted, so their input order does not show in the output. Script values
 * also lose their directive lines on the way.
 */
#include "pray/pray_block_writer.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "bytes/compressor.hpp"
#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"
#include "text/string_util.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_layout.hpp"
#include "pray/tag_name_pattern.hpp"

namespace ovicraft::pray {

namespace {

constexpr std::size_t TAG_DATA_CAPACITY = 1000;
constexpr std::size_t TAG_DATA_GROWTH = 1000;

std::u16string utf16Units(std::string_view utf8) {
    std::u16string units;
    for (const char32_t c : bytes::decodeUtf8({reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()})
                                .codePoints) {
        if (c < 0x10000) {
            units.push_back(static_cast<char16_t>(c));
        } else {
            // Splits a code point above 0xFFFF into a surrogate pair: U+1F600 leaves 0xF600,
            // giving 0xD83D and 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Names are nearly always ASCII, whose byte order is already the UTF-16 order.
bool utf16Less(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) return a < b;
    // UTF-8 byte order would differ here: U+1F600 sorts before U+FF5E in UTF-16, because 0xD83D is
    // less than 0xFF5E, but after it in UTF-8.
    return utf16Units(a) < utf16Units(b);
}

// Of the tags of one kind, the last per exact name, ordered by name as UTF-16 text.
template <class T>
std::vector<const T*> lastPerNameInOrder(const std::vector<Tag>& tags) {
    // These point into `tags`, so the result must not outlive that vector.
    std::vector<const T*> survivors;
    std::unordered_map<std::string_view, std::size_t> index;
    for (const auto& tag : tags) {
        const auto* typed = std::get_if<T>(&tag);
        if (typed == nullptr) continue;
        // A later tag of the same name takes over the earlier one's slot: a=1, b=2, a=3 leaves a=3
        // and b=2. An integer and a string tag may share a name, since each kind is handled in its
        // own call.
        const auto [at, added] = index.try_emplace(typed->tag(), survivors.size());
        if (added) {
            survivors.push_back(typed);
        } else {
            survivors[at->second] = typed;
        }
    }
    // Names are compared case-sensitively, so "B" comes before "a".
    std::stable_sort(survivors.begin(), survivors.end(),
                     [](const T* a, const T* b) { return utf16Less(a->tag(), b->tag()); });
    return survivors;
}

void writeLengthAndText(bytes::ByteStreamWriterEx& writer, std::string_view text) {
    // ASCII is its own Windows-1252 encoding.
    if (isAscii(text)) {
        writer.writeUInt32(static_cast<std::int64_t>(text.size()));
        writer.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        return;
    }
    const auto encoded = bytes::encodeWindowsCP1252(text);
    writer.writeUInt32(static_cast<std::int64_t>(encoded.size()));
    writer.write(encoded);
}

void writeStringValue(bytes::ByteStreamWriterEx& writer, const StringTag& tag, bool unescape) {
    const bool script = isScriptTagName(tag.tag()) || isRemoveScriptTagName(tag.tag());
    if (!unescape && !script) {
        writeLengthAndText(writer, tag.value);
        return;
    }
    // Unescaping comes before stripping, because an escaped line break must be a real one for a
    // directive after it to be seen as its own line.
    std::string value = unescape ? unescapeTagValue(tag.value) : tag.value;
    if (script) value = stripScriptDirectives(value);
    writeLengthAndText(writer, value);
}

bool isDirective(std::string_view line) {
    const auto start = line.find_first_not_of(" \t\v\f\r\n");
    // A blank line is no directive, so it stays in the script.
    if (start == std::string_view::npos) return false;
    const auto trimmed = line.substr(start);
    // The prefix is 11 characters long and matches in any ASCII letter case; substr copes with
    // shorter lines.
    return trimmed.starts_with("*#") || text::toLowerAscii(trimmed.substr(0, 11)) == "**caos2pray";
}

void checkFitsLengthField(std::size_t size, std::string_view blockName) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw PrayException("Block \"" + std::string(blockName) + "\" is too large for a PRAY file: " +
                            std::to_string(size) + " bytes");
    }
}

}  // namespace

bytes::Bytes blockTypeField(std::string_view blockType) {
    if (bytes::utf16Length(blockType) != BLOCK_TYPE_SIZE) throw InvalidTokenLengthException(std::string(blockType));
    return bytes::encodeWindowsCP1252(blockType);
}

bytes::Bytes blockNameField(std::string_view blockName) {
    // The limit applies to the encoded bytes, so it is checked after encoding rather than on the
    // UTF-8 text.
    auto field = bytes::encodeWindowsCP1252(blockName);
    if (field.size() > MAX_BLOCK_NAME_LENGTH) {
        throw PrayException("Block name '" + std::string(blockName) + "' is too long: " +
                            std::to_string(field.size()) + " characters, but a PRAY block name holds at most " +
                            std::to_string(MAX_BLOCK_NAME_LENGTH));
    }
    // Pads with zero bytes so that the field has its fixed width whatever the name's length.
    field.resize(BLOCK_NAME_FIELD_SIZE, 0);
    return field;
}

StoredBlockData storeBlockData(std::shared_ptr<const bytes::Bytes> data, std::optional<int> compressionLevel,
                               std::string_view blockName) {
    // Has to come before the cast below, which would otherwise cut a larger size down to 32 bits.
    checkFitsLengthField(data->size(), blockName);
    StoredBlockData stored{.uncompressedLength = static_cast<std::uint32_t>(data->size())};
    // Both an absent level and level 0 mean that the data is stored as it is.
    if (compressionLevel && *compressionLevel != 0) {
        // When compression gives no result, control falls through to the uncompressed form. A
        // result is kept even if it is larger than the data; choosing the smaller form is up to
        // the caller.
        if (auto compressed = bytes::Compressor::compress(*data, compressionLevel)) {
            checkFitsLengthField(compressed->size(), blockName);
            stored.bytes = std::make_shared<const bytes::Bytes>(std::move(*compressed));
            stored.flags = PRAY_BLOCK_COMPRESS_FLAG;
            return stored;
        }
    }
    stored.bytes = std::move(data);
    return stored;
}

void writeBlockHeader(bytes::ByteStreamWriterEx& writer, bytes::ByteSpan typeField, bytes::ByteSpan nameField,
                      const StoredBlockData& data) {
    writer.write(typeField);
    writer.write(nameField);
    // The stored length goes first, then the uncompressed one; the two are equal for uncompressed
    // data.
    writer.writeUInt32(static_cast<std::int64_t>(data.bytes->size()));
    writer.writeUInt32(data.uncompressedLength);
    writer.writeUInt32(data.flags);
}

bytes::Bytes tagBlockData(const std::vector<Tag>& tags, bool unescape) {
    bytes::ByteStreamWriterEx writer(TAG_DATA_CAPACITY, TAG_DATA_GROWTH);
    // Integer tags precede string tags, each group led by its count after duplicates are removed,
    // so the count matches the entries that follow.
    const auto intTags = lastPerNameInOrder<IntTag>(tags);
    writer.writeUInt32(static_cast<std::int64_t>(intTags.size()));
    for (const auto* tag : intTags) {
        writeLengthAndText(writer, tag->tag());
        writer.writeUInt32(tag->value);
    }
    const auto stringTags = lastPerNameInOrder<StringTag>(tags);
    writer.writeUInt32(static_cast<std::int64_t>(stringTags.size()));
    for (const auto* tag : stringTags) {
        writeLengthAndText(writer, tag->tag());
        writeStringValue(writer, *tag, unescape);
    }
    return writer.bytes();
}

void writeTagBlock(bytes::ByteStreamWriterEx& writer, std::string_view blockType, std::string_view blockName,
                   const std::vector<Tag>& tags, bool unescape, std::optional<int> compressionLevel) {
    // The fields and the stored data are complete before the first write, so a bad type, an
    // overlong name or oversized data throws without leaving half a block in the writer.
    const auto typeField = blockTypeField(blockType);
    const auto nameField = blockNameField(blockName);
    const auto stored = storeBlockData(std::make_shared<const bytes::Bytes>(tagBlockData(tags, unescape)),
                                       compressionLevel, blockName);
    writeBlockHeader(writer, typeField, nameField, stored);
    writer.write(*stored.bytes);
}

std::string stripScriptDirectives(std::string_view script) {
    std::string out;
    bool first = true;
    std::size_t start = 0;
    // Using <= lets a final line break yield one last empty line: "a\n" becomes "a\r\n" instead of
    // losing its ending.
    while (start <= script.size()) {
        const auto end = script.find('\n', start);
        auto line = script.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A carriage return is dropped only as part of a line break; one at the very end of the
        // script is kept.
        if (line.ends_with('\r') && end != std::string_view::npos) line.remove_suffix(1);
        if (!isDirective(line)) {
            // The break is written before each kept line except the first, so a dropped directive
            // leaves no gap: "a\n*# x\nb" becomes "a\r\nb".
            if (!first) out += "\r\n";
            out += line;
            first = false;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::string unescapeTagValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t k = 0; k < value.size(); ++k) {
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (value[k] != '\\' || k + 1 == value.size()) {
            out += value[k];
            continue;
        }
        switch (value[k + 1]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            // For an unknown escape the backslash is kept, and `continue` skips the extra step
            // below, so the next character is read on its own: "\q" stays "\q".
            default: out += value[k]; continue;
        }
        // Steps over the escape's second character, so in "\\n" the second backslash cannot start
        // a new escape and the result is a backslash and an n.
        ++k;
    }
    return out;
}

}  // namespace ovicraft::pray
