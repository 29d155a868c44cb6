/*
 * Reads a C2 COB as a magic followed by blocks, each with a type, a size and that many bytes of
 * data. readC2Cob walks the blocks with one cursor and hands each block's data to a second cursor
 * limited to that block, which readAgent, readFile or readAuthor then empties field by field in
 * stored order. The outer cursor has already passed the block by then, so the next header is found
 * however much the block's reader took. Warnings from all blocks go into one list, in file order.
 */
#include "cob/c2_cob_reader.hpp"

#include <algorithm>

#include "cob/cob_exception.hpp"
#include "cob/cob_fields.hpp"
#include "cob/cob_limits.hpp"

namespace ovicraft::cob {

namespace {

// Four bytes of type and four of size.
constexpr std::size_t BLOCK_HEADER_SIZE = 8;

// The prefix that ties a message to its block. The type must already have gone through shownType,
// as it is inserted unchanged.
std::string blockName(std::size_t number, const std::string& type, std::uint64_t offset) {
    return "block " + std::to_string(number) + " ('" + type + "' at byte " + std::to_string(offset) + ")";
}

// Block types come from the file: shown with every byte as its own character, controls escaped.
std::string shownType(bytes::ByteSpan type) {
    std::string shown;
    for (const auto byte : type) {
        // Printable ASCII, 0x20 to 0x7E, stays as it is; any other byte becomes four characters,
        // so 0x0A is written \x0A.
        if (byte >= 0x20 && byte < 0x7F) {
            shown += static_cast<char>(byte);
        } else {
            static constexpr char HEX[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += HEX[byte >> 4];
            shown += HEX[byte & 0xF];
        }
    }
    return shown;
}

// Each block reader calls this after its last field. Extra bytes are reported and not refused,
// because the block's size already tells where the next block begins.
void warnLeftOver(const CobFields& fields, const std::string& block, std::vector<std::string>& warnings) {
    if (fields.remaining() == 0) return;
    warnings.push_back(block + ": " + std::to_string(fields.remaining()) + " bytes at byte " +
                       std::to_string(fields.offset()) + " follow its last field");
}

C2Agent readAgent(CobFields& fields, const std::string& block, std::vector<std::string>& warnings) {
    C2Agent agent;
    agent.quantityRemaining = fields.u16("the quantity remaining");
    agent.lastUsed = fields.u32("the last-used time");
    agent.reuseInterval = fields.u32("the reuse interval");
    agent.expiryDay = fields.u8("the expiry day");
    agent.expiryMonth = fields.u8("the expiry month");
    agent.expiryYear = fields.u16("the expiry year");
    // Taken before the read, so that the warning gives the start of the reserved bytes and not
    // their end.
    const auto reservedAt = fields.offset();
    const auto reserved = fields.bytes(agent.reserved.size(), "the reserved bytes");
    // Asking for exactly the array's size is what makes the copy fit. The bytes are kept even when
    // they are not zero.
    std::ranges::copy(reserved, agent.reserved.begin());
    if (std::ranges::any_of(reserved, [](std::uint8_t byte) { return byte != 0; })) {
        warnings.push_back(block + ": the reserved bytes at byte " + std::to_string(reservedAt) + " are not all 0");
    }
    agent.name = fields.nulTerminated("the name");
    agent.description = fields.nulTerminated("the description");
    agent.installScript = fields.nulTerminated("the install script");
    agent.removeScript = fields.nulTerminated("the remove script");
    // Each script is at least its NUL; each dependency its type and a NUL.
    const auto eventCount = fields.count("the event-script count", 1);
    agent.eventScripts.reserve(eventCount);
    for (std::uint32_t k = 1; k <= eventCount; ++k) {
        agent.eventScripts.push_back(fields.nulTerminated("event script " + std::to_string(k)));
    }
    const auto dependencyCount = fields.count("the dependency count", 3);
    agent.dependencies.reserve(dependencyCount);
    for (std::uint32_t k = 1; k <= dependencyCount; ++k) {
        const auto what = "dependency " + std::to_string(k);
        C2Dependency dependency;
        dependency.type = fields.u16("the type of " + what);
        dependency.name = fields.nulTerminated("the file name of " + what);
        agent.dependencies.push_back(std::move(dependency));
    }
    agent.thumbnail.width = fields.u16("the thumbnail width");
    agent.thumbnail.height = fields.u16("the thumbnail height");
    // Widened before multiplying: two 16-bit sides would be multiplied as int, and 65535 * 65535 =
    // 4294836225 does not fit one. The limit is tested before the pixels are read or room is
    // reserved for them.
    if (std::uint64_t{agent.thumbnail.width} * agent.thumbnail.height > MAX_COB_PICTURE_PIXELS) {
        throw CobException(block + ": the thumbnail of " + std::to_string(agent.thumbnail.width) + " by " +
                           std::to_string(agent.thumbnail.height) + " pixels is larger than the " +
                           std::to_string(MAX_COB_PICTURE_PIXELS) + " pixels a picture may have");
    }
    // Two bytes a pixel, so the length is even and the loop below can take pixels[k + 1]. A width
    // or height of 0 gives an empty thumbnail.
    const auto pixels = fields.bytes(std::uint64_t{agent.thumbnail.width} * agent.thumbnail.height * 2,
                                     "the thumbnail's pixels");
    agent.thumbnail.pixels.reserve(pixels.size() / 2);
    for (std::size_t k = 0; k < pixels.size(); k += 2) {
        // The low byte is stored first: the bytes 1F F8 make the word 0xF81F.
        agent.thumbnail.pixels.push_back(static_cast<std::uint16_t>(pixels[k] | (pixels[k + 1] << 8)));
    }
    warnLeftOver(fields, block, warnings);
    return agent;
}

C2File readFile(CobFields& fields, const std::string& block, std::vector<std::string>& warnings) {
    C2File file;
    file.type = fields.u16("the file type");
    const auto reservedAt = fields.offset();
    file.reserved = fields.u32("the reserved bytes");
    if (file.reserved != 0) {
        warnings.push_back(block + ": the reserved bytes at byte " + std::to_string(reservedAt) + " are not all 0");
    }
    // The size is stored before the name but counts the data after it, so its position is kept for
    // the message and the check waits until the name has been read.
    const auto sizeAt = fields.offset();
    const auto size = fields.u32("the file size");
    file.name = fields.nulTerminated("the file name");
    // In a block of 20 bytes, the type, reserved bytes and size take 10 and the name "a.wav" with
    // its NUL takes 6. That leaves 4, so a size of 4 is accepted and 5 is refused.
    if (size > fields.remaining()) {
        throw CobException(block + ": the file size " + std::to_string(size) + " at byte " + std::to_string(sizeAt) +
                           " runs past the end of the block (" + std::to_string(fields.remaining()) +
                           " bytes are left after the name)");
    }
    const auto data = fields.bytes(size, "the file data");
    // Copied into the result, so the file's data does not depend on the caller's buffer.
    file.data.assign(data.begin(), data.end());
    warnLeftOver(fields, block, warnings);
    return file;
}

// Dates and version numbers are kept as stored, without a range check. As in the other block
// readers, offset stays 0 here and the caller fills it in.
C2Author readAuthor(CobFields& fields, const std::string& block, std::vector<std::string>& warnings) {
    C2Author author;
    author.creationDay = fields.u8("the creation day");
    author.creationMonth = fields.u8("the creation month");
    author.creationYear = fields.u16("the creation year");
    author.version = fields.u8("the version");
    author.revision = fields.u8("the revision");
    author.name = fields.nulTerminated("the author name");
    author.email = fields.nulTerminated("the author e-mail");
    author.url = fields.nulTerminated("the author URL");
    author.comments = fields.nulTerminated("the author comments");
    warnLeftOver(fields, block, warnings);
    return author;
}

}  // namespace

C2Cob readC2Cob(bytes::ByteSpan file) {
    CobFields whole(file, 0, "the file");
    const auto magic = whole.bytes(4, "the magic");
    if (!std::ranges::equal(magic, std::string_view("cob2"))) {
        throw CobException("not a C2 COB: it does not begin with \"cob2\"");
    }
    C2Cob cob;
    // Blocks may come in any order and repeat, and a file that ends after the magic gives an empty
    // C2Cob. The number counts from 1 and serves only the messages.
    for (std::size_t number = 1; whole.remaining() > 0; ++number) {
        const auto headerAt = whole.offset();
        // Checked here so that a header cut short is reported with the block's number and with the
        // bytes needed and left.
        if (whole.remaining() < BLOCK_HEADER_SIZE) {
            throw CobException("block " + std::to_string(number) + " at byte " + std::to_string(headerAt) +
                               " is cut short: its header needs " + std::to_string(BLOCK_HEADER_SIZE) + " bytes, " +
                               std::to_string(whole.remaining()) + " are left");
        }
        const auto typeBytes = whole.bytes(4, "the block type");
        const auto type = shownType(typeBytes);
        const auto block = blockName(number, type, headerAt);
        const auto size = whole.u32("the block size");
        if (size > whole.remaining()) {
            throw CobException(block + ": its size " + std::to_string(size) + " runs past the end of the file (" +
                               std::to_string(whole.remaining()) + " bytes are left)");
        }
        const auto dataAt = whole.offset();
        // Taking the data moves the outer cursor past the whole block. dataAt makes the inner
        // cursor report offsets in the file and not in the block: the first block's header is at
        // byte 4, so its data starts at 12.
        CobFields fields(whole.bytes(size, "the block data"), dataAt, block);
        // Comparing the escaped text is exact: a type with an escaped byte is at least seven
        // characters long and cannot equal one of these names.
        if (type == "agnt") {
            cob.agents.push_back(readAgent(fields, block, cob.warnings));
            // Set here because the block's reader starts at the data and does not know where the
            // header was.
            cob.agents.back().offset = headerAt;
        } else if (type == "file") {
            cob.files.push_back(readFile(fields, block, cob.warnings));
            cob.files.back().offset = headerAt;
        } else if (type == "auth") {
            cob.authors.push_back(readAuthor(fields, block, cob.warnings));
            cob.authors.back().offset = headerAt;
        } else {
            // The data was already taken from the outer cursor, so an unknown block costs a
            // warning and the walk goes on with the next one.
            cob.warnings.push_back(block + ": an unknown block type; its " + std::to_string(size) +
                                   " bytes were passed over");
        }
    }
    return cob;
}

}  // namespace ovicraft::cob
