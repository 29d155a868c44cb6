// ovicraft inspect FILE.agents [--json]: every block of a PRAY file, with its tags or,
// for attached files, their size and SHA-256.
#include <openssl/evp.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"

namespace ovicraft::cli {

namespace {

struct InspectArguments {
    std::string file;
    bool json = false;
};

InspectArguments parseArguments(std::span<const std::string> args) {
    InspectArguments parsed;
    std::optional<std::string> file;
    for (const auto& arg : args) {
        if (arg == "--json") {
            parsed.json = true;
        } else if (arg.size() > 1 && arg.starts_with('-')) {
            throw UsageError("unknown option '" + arg + "'");
        } else if (file) {
            throw UsageError("more than one file given: '" + *file + "' and '" + arg + "'");
        } else {
            file = arg;
        }
    }
    if (!file) throw UsageError("missing FILE.agents");
    parsed.file = *file;
    return parsed;
}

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

// Text from the file, made safe for a terminal: control characters, quotes and
// backslashes are escaped.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char code[5];
                    std::snprintf(code, sizeof code, "\\x%02x", byte);
                    out += code;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string quoted(const std::string& text) { return '"' + escaped(text) + '"'; }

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

int runInspectCommand(std::span<const std::string> args, CliStreams& io) {
    const auto arguments = parseArguments(args);
    const auto bytes = readInputFile(arguments.file);
    pray::PrayFile file;
    try {
        file = pray::readPrayFile(bytes);
    } catch (const pray::PrayException& failure) {
        throw pray::PrayException(arguments.file + ": " + failure.what(), std::current_exception());
    }
    if (arguments.json) {
        printJson(arguments.file, bytes.size(), file, io.out);
    } else {
        printText(arguments.file, bytes.size(), file, io.out);
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
