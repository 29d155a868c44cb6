// ovicraft inspect FILE [--json]: every block of a PRAY file, with its tags or, for attached
// files and every other block that holds no tags, its size and SHA-256; or what a C1 or C2 COB
// holds, told apart by content.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cob_input.hpp"
#include "cli/cob_json.hpp"
#include "cli/cob_listing.hpp"
#include "cli/sha256_digest.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// What the listing shows of one block: its tags when its type holds them, otherwise the
// size and hash of its data, worked out piece by piece as it is read from the file, so that
// neither the file nor a block that inflates to gigabytes ever sits in memory.
struct BlockListing {
    pray::StoredPrayBlock block;
    std::optional<pray::PrayFileTags> tags;
    std::uint64_t size = 0;
    std::string sha256;
};

std::vector<BlockListing> listBlocks(bytes::ByteSource& file) {
    // Every header first (their data passed over, not read): a file with a damaged header fails
    // on that header, whatever the blocks before it hold.
    for (pray::PrayBlockReader headers(file); headers.next();) {
    }
    file.seek(0);
    std::vector<BlockListing> out;
    std::uint64_t inflated = 0;
    pray::PrayBlockReader reader(file);
    while (auto block = reader.next()) {
        BlockListing listing{.block = std::move(*block)};
        if (pray::holdsTags(listing.block.type)) {
            const auto stored = reader.readStored();
            listing.block.stored = stored;
            listing.tags = pray::readPrayBlock(listing.block, inflated).tags;
            listing.block.stored = {};
        } else {
            Sha256 hash;
            reader.streamData([&](bytes::ByteSpan piece) {
                hash.add(piece);
                listing.size += piece.size();
            });
            listing.sha256 = hash.hex();
        }
        out.push_back(std::move(listing));
    }
    return out;
}

// Text from the file, made safe for a terminal.
std::string escaped(const std::string& value) { return text::escapeForTerminal(value); }
std::string quoted(const std::string& value) { return text::quotedForTerminal(value); }

void printText(const std::string& path, std::uint64_t size, const std::vector<BlockListing>& listings,
               std::ostream& out) {
    out << escaped(path) << ": PRAY file, " << size << " bytes, " << listings.size()
        << (listings.size() == 1 ? " block\n" : " blocks\n");
    for (const auto& [block, tags, dataSize, sha256] : listings) {
        out << "\nBlock " << block.number << ": " << escaped(block.type) << ' ' << quoted(block.name) << '\n'
            << "  flags " << block.flags << (block.compressed() ? " (zlib)" : " (stored)") << ", stored length "
            << block.storedLength << ", uncompressed length " << block.uncompressedLength << '\n';
        if (!tags) {
            out << "  size " << dataSize << " bytes, sha256 " << sha256 << '\n';
            continue;
        }
        out << "  integer tags: " << tags->intTags.size() << '\n';
        for (const auto& tag : tags->intTags) out << "    " << escaped(tag.name) << " = " << tag.value << '\n';
        out << "  string tags: " << tags->stringTags.size() << '\n';
        for (const auto& tag : tags->stringTags) {
            out << "    " << escaped(tag.name) << " = " << quoted(tag.value) << '\n';
        }
    }
}

void printJson(const std::string& path, std::uint64_t size, const std::vector<BlockListing>& listings,
               std::ostream& out) {
    auto blocks = nlohmann::json::array();
    for (const auto& [block, tags, dataSize, sha256] : listings) {
        nlohmann::json entry{{"type", block.type},
                             {"name", block.name},
                             {"flags", block.flags},
                             {"compressed", block.compressed()},
                             {"storedLength", block.storedLength},
                             {"uncompressedLength", block.uncompressedLength}};
        if (tags) {
            auto tagList = nlohmann::json::array();
            for (const auto& tag : tags->intTags) {
                tagList.push_back({{"name", tag.name}, {"kind", "integer"}, {"value", tag.value}});
            }
            for (const auto& tag : tags->stringTags) {
                tagList.push_back({{"name", tag.name}, {"kind", "string"}, {"value", tag.value}});
            }
            entry["tags"] = std::move(tagList);
        } else {
            entry["size"] = dataSize;
            entry["sha256"] = sha256;
        }
        blocks.push_back(std::move(entry));
    }
    const nlohmann::json document{{"file", path}, {"size", size}, {"blocks", std::move(blocks)}};
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void printCob(const std::string& path, std::uint64_t size, const ReadCobFile& read, bool json, std::ostream& out) {
    if (json) {
        auto document = read.c1 ? c1CobJson(*read.c1, read.removal) : c2CobJson(*read.c2);
        document["file"] = path;
        document["size"] = size;
        out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else if (read.c1) {
        printC1CobListing(path, size, *read.c1, read.removal, out);
    } else {
        printC2CobListing(path, size, *read.c2, out);
    }
}

}  // namespace

int runInspectCommand(const ParsedArguments& args, CliStreams& io) {
    const auto& path = args.positionals.at(0);
    auto file = openInputFile(path);
    if (const auto cob = readCobFile(file, path)) {
        printCob(path, file.size(), *cob, args.has("--json"), io.out);
        return EXIT_OK;
    }
    std::vector<BlockListing> listings;
    try {
        listings = listBlocks(file);
    } catch (const pray::PrayException& failure) {
        throw pray::PrayException(path + ": " + failure.what(), std::current_exception());
    }
    if (args.has("--json")) {
        printJson(path, file.size(), listings, io.out);
    } else {
        printText(path, file.size(), listings, io.out);
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
