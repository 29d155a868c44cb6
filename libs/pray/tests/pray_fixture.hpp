#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/bytes.hpp"
#include "pray/attachment_source.hpp"
#include "pray/block_with_tags.hpp"
#include "pray/pray_file.hpp"

// Builds PRAY bytes and data by hand for the tests of pray and of its callers, so that
// every byte a test checks is visible where the file is made and none comes from the
// writer under test.
namespace ovicraft::pray::fixtures {

using bytes::Bytes;

Bytes text(std::string_view s);
Bytes operator+(Bytes a, const Bytes& b);
Bytes u32(std::uint32_t value);

// The 144-byte block header; the name is padded with NUL bytes to 128.
Bytes blockHeader(std::string_view type, std::string_view name, std::uint32_t storedLength,
                  std::uint32_t uncompressedLength, std::uint32_t flags);
// A whole block with its data stored as it is (flags 0).
Bytes storedBlock(std::string_view type, std::string_view name, const Bytes& data);
// A whole block with its data as a zlib stream (flags 1).
Bytes compressedBlock(std::string_view type, std::string_view name, const Bytes& data, int level = 9);
// A zlib stream of `size` zero bytes, made without holding them: about a thousandth of
// their size, a small file that claims a great deal of memory once inflated.
Bytes zlibOfZeros(std::uint64_t size);
// Tag data as a tag block holds it, the tags in the order given.
Bytes tagData(const PrayFileTags& tags);

std::shared_ptr<const GeneralBlockWithTags> tagBlock(std::string type, std::string name, std::vector<Tag> tags);

// Files to attach, held in memory under their exact names.
class MemoryAttachments {
public:
    void set(const std::string& name, Bytes content);
    // A source over these files; it refers to this object, which must outlive it.
    AttachmentSource source() const;

private:
    std::map<std::string, std::shared_ptr<const Bytes>> files_;
};

}  // namespace ovicraft::pray::fixtures
