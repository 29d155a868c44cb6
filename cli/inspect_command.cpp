// ovicraft inspect FILE.agents [--json]: every block of a PRAY file, with its tags or,
// for attached files, their size and SHA-256.
#include <openssl/evp.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

std::string sha256Hex(bytes::ByteSpan data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw Exception("SHA-256 is not available");
    }
    std::string hex;
    char pair[3];
    for (unsigned int k = 0; k < length; ++k) {
        std::snprintf(pair, sizeof pair, "%02x", digest[k]);
        hex += pair;
    }
    return hex;
}

// Text from the file, made safe for a terminal.
std::string escaped(const std::string& value) { return text::escapeForTerminal(value); }
std::string quoted(const std::string& value) { return text::quotedForTerminal(value); }

void printText(const std::string& path, std::size_t size, const pray::PrayFile& file, std::ostream& out) {
    out << escaped(path) << ": PRAY file, " << size << " bytes, " << file.blocks.size()
        << (file.blocks.size() == 1 ? " block\n" : " blocks\n");
    std::size_t number = 0;
    for (const auto& block : file.blocks) {
        out << "\nBlock " << ++number << ": " << escaped(block.type) << ' ' << quoted(block.name) << '\n'
            << "  flags " << block.flags << (block.compressed() ? " (zlib)" : " (stored)") << ", stored length "
            << block.storedLength << ", uncompressed length " << block.uncompressedLength << '\n';
        if (!block.tags) {
            out << "  size " << block.data.size() << " bytes, sha256 " << sha256Hex(block.data) << '\n';
            continue;
        }
        out << "  integer tags: " << block.tags->intTags.size() << '\n';
        for (const auto& tag : block.tags->intTags) out << "    " << escaped(tag.name) << " = " << tag.value << '\n';
        out << "  string tags: " << block.tags->stringTags.size() << '\n';
        for (const auto& tag : block.tags->stringTags) {
            out << "    " << escaped(tag.name) << " = " << quoted(tag.value) << '\n';
        }
    }
}

void printJson(const std::string& path, std::size_t size, const pray::PrayFile& file, std::ostream& out) {
    auto blocks = nlohmann::json::array();
    for (const auto& block : file.blocks) {
        nlohmann::json entry{{"type", block.type},
                             {"name", block.name},
                             {"flags", block.flags},
                             {"compressed", block.compressed()},
                             {"storedLength", block.storedLength},
                             {"uncompressedLength", block.uncompressedLength}};
        if (block.tags) {
            auto tags = nlohmann::json::array();
            for (const auto& tag : block.tags->intTags) {
                tags.push_back({{"name", tag.name}, {"kind", "integer"}, {"value", tag.value}});
            }
            for (const auto& tag : block.tags->stringTags) {
                tags.push_back({{"name", tag.name}, {"kind", "string"}, {"value", tag.value}});
            }
            entry["tags"] = std::move(tags);
        } else {
            entry["size"] = block.data.size();
            entry["sha256"] = sha256Hex(block.data);
        }
        blocks.push_back(std::move(entry));
    }
    const nlohmann::json document{{"file", path}, {"size", size}, {"blocks", std::move(blocks)}};
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

int runInspectCommand(const ParsedArguments& args, CliStreams& io) {
    const auto& path = args.positionals.at(0);
    const auto bytes = readInputFile(path);
    pray::PrayFile file;
    try {
        file = pray::readPrayFile(bytes);
    } catch (const pray::PrayException& failure) {
        throw pray::PrayException(path + ": " + failure.what(), std::current_exception());
    }
    if (args.has("--json")) {
        printJson(path, bytes.size(), file, io.out);
    } else {
        printText(path, bytes.size(), file, io.out);
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
