// ovicraft agent unpack AGENT -o DIR [--force] [--json]: a PRAY source and every file an agent
// holds, such that `agent build` of the source gives back the same agent; or a COB's scripts,
// pictures, attached files and a JSON description of the rest.
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "agent/agent_build_exception.hpp"
#include "agent/agent_unpacker.hpp"
#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "cli/cob_input.hpp"
#include "cli/cob_unpack_plan.hpp"
#include "cob/cob_exception.hpp"
#include "host/staged_outputs.hpp"
#include "paths/normalised_path.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"
#include "pray/pray_layout.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// "agent.agents" unpacks into "agent.txt".
std::string sourceNameFor(const std::string& agent) {
    // Normalised first, so that a path such as "toys/./ball.agents" is judged by its plain form.
    // That one gives "ball.txt".
    auto stem = paths::fileNamePartOf(paths::lexicallyNormal(agent));
    if (const auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    // A name can shrink to nothing usable: ".." loses its last dot and what follows, leaving ".",
    // so the source is called "agent.txt" instead.
    return (stem.empty() || stem == "." || stem == ".." ? "agent" : stem) + ".txt";
}

// Settles whether the target may be used before anything is read or written. stat follows links,
// so a link to a folder counts as that folder.
void refuseExistingFolder(const std::string& folder, const std::string& shown, bool force) {
    struct stat info {};
    // Any failure of stat is taken as nothing being there, which is the usual case of a folder
    // still to be made.
    if (::stat(folder.c_str(), &info) != 0) return;
    // Tested before force is looked at, so --force never gets past a plain file of that name.
    if (!S_ISDIR(info.st_mode)) {
        throw Exception("Cannot unpack into " + text::escapeNameForTerminal(shown) + ": it is not a folder");
    }
    if (!force) {
        throw Exception("Cannot unpack into " + text::escapeNameForTerminal(shown) +
                        ": it exists; give --force to unpack into it (files of the same names are replaced)");
    }
}

// The names come from the agent, so a link planted in a folder unpacked into with --force must
// not carry a file elsewhere: a link at an output is refused, never written through.
void refuseLink(const std::string& path) {
    struct stat info {};
    // lstat describes the link itself; stat would describe its target, and the link would go
    // unnoticed. A path that doesn't exist passes.
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        throw Exception("Cannot write " + text::escapeNameForTerminal(path) +
                        ": it is a symbolic link, and an unpack never writes through one");
    }
}

struct Unpacked {
    std::string source;
    std::vector<std::string> files;  // in the order written, the source last
    // Counts tag blocks as well as data blocks, so it need not equal the number of files.
    std::size_t blocks = 0;
};

// Reads the agent block by block: each data block goes straight to its file, never held whole;
// the tag blocks become the source, written last.
Unpacked unpackInto(host::RegularFileSource& file, const std::string& folder, const std::string& sourceName) {
    agent::AgentUnpacker unpacker(sourceName);
    // Every file is staged here and put in place by the one commit at the end; an exception from a
    // damaged block leaves the function before that.
    host::StagedOutputs staged;
    Unpacked unpacked{sourceName, {}, 0};
    // Each output path of the agent is made here, so none can skip the link check.
    const auto pathOf = [&](const std::string& name) {
        auto path = folder + "/" + name;
        refuseLink(path);
        return path;
    };
    // Declared outside the loop so that one running total is handed to the reading of every tag
    // block, instead of starting afresh with each.
    std::uint64_t inflated = 0;
    pray::PrayBlockReader reader(file);
    while (auto block = reader.next()) {
        ++unpacked.blocks;
        if (pray::holdsTags(block->type)) {
            // The stored bytes have to be read and hung on the block before readPrayBlock is given
            // it. Only tag blocks are loaded this way, as their tags are needed for the source
            // text.
            const auto stored = reader.readStored();
            block->stored = stored;
            const auto read = pray::readPrayBlock(*block, inflated);
            unpacker.addTagBlock(block->exactType, block->exactName,
                                 pray::parseTagBlockData(read.data, pray::TagText::Exact), block->compressed());
            continue;
        }
        // The unpacker picks the file name and remembers the block, so the source text can refer
        // to the same name later.
        const auto name = unpacker.addDataBlock(block->exactType, block->exactName, block->compressed());
        const auto path = pathOf(name);
        // streamData takes no block: it works on the one the reader stands at, so it belongs
        // before the loop asks for the next.
        staged.stageStreamed(path, path, [&](const bytes::ByteSink& sink) { reader.streamData(sink); });
        unpacked.files.push_back(name);
    }
    // Asked for only after the loop, when the unpacker has been given every block.
    for (const auto& text : unpacker.textFiles()) {
        const auto path = pathOf(text.fileName);
        staged.stage(path, path,
                     bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.text.data()), text.text.size()));
        unpacked.files.push_back(text.fileName);
    }
    const auto source = unpacker.sourceText();
    const auto sourcePath = pathOf(sourceName);
    staged.stage(sourcePath, sourcePath,
                 bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    unpacked.files.push_back(sourceName);
    staged.commit();
    return unpacked;
}

// The RCB beside a C1 COB: in its folder, of its stem and the extension .rcb in any case (the
// one spelt ".rcb" when the folder has several).
std::optional<std::string> rcbBeside(const std::string& cobPath) {
    const std::filesystem::path path(cobPath);
    // Both sides are lowered before comparing, so "Toy.cob" finds "TOY.RCB" as well as "Toy.rcb".
    const auto wanted = text::toLowerAscii(path.stem().string() + ".rcb");
    // A bare file name has an empty parent path, which can't be listed; "." stands for the current
    // folder.
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::vector<std::string> found;
    // The error_code forms are used, so a folder that can't be listed ends the search quietly
    // rather than throwing.
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const auto name = entries->path().filename().string();
        if (text::toLowerAscii(name) == wanted) found.push_back(name);
    }
    if (found.empty()) return std::nullopt;
    // Directory order is unspecified; sorting makes the fallback choice the same on every run.
    // With "TOY.RCB" and "Toy.RCB" and no exact match, "TOY.RCB" sorts first and is taken.
    std::ranges::sort(found);
    const auto exact = std::ranges::find(found, path.stem().string() + ".rcb");
    return (folder / (exact != found.end() ? *exact : found.front())).string();
}

// No RCB is an ordinary result and gives nullopt, but one that is found and turns out not to be a
// C1 COB stops the unpack rather than being passed over.
std::optional<RcbBeside> readRcbBeside(const std::string& cobPath) {
    const auto rcbPath = rcbBeside(cobPath);
    if (!rcbPath) return std::nullopt;
    auto file = openInputFile(*rcbPath);
    auto read = readCobFile(file, *rcbPath);
    if (!read || !read->c1) {
        throw cob::CobException(*rcbPath + ": the RCB beside " + cobPath + " is not a C1 COB");
    }
    return RcbBeside{std::filesystem::path(*rcbPath).filename().string(), std::move(*read->c1)};
}

struct UnpackedCob {
    std::string format;
    std::vector<std::string> files;
};

UnpackedCob unpackCob(const ReadCobFile& read, const std::string& cobPath, const std::string& folder) {
    std::vector<CobOutputFile> planned;
    if (read.c1) {
        // When the file given is itself an RCB, no other is looked for beside it.
        const auto rcb = read.removal ? std::nullopt : readRcbBeside(cobPath);
        planned = planC1CobUnpack(*read.c1, read.removal, rcb);
    } else {
        planned = planC2CobUnpack(*read.c2);
    }
    // The whole plan is ready by now, so a fault in the COB or its RCB shows before any file is
    // staged.
    host::StagedOutputs staged;
    UnpackedCob unpacked{read.c2 ? "C2 COB" : read.removal ? "RCB" : "C1 COB", {}};
    for (const auto& file : planned) {
        const auto path = folder + "/" + file.name;
        refuseLink(path);
        staged.stage(path, path, file.data);
        unpacked.files.push_back(file.name);
    }
    staged.commit();
    return unpacked;
}

// "out" and "out/" both give "out/ball.txt", without a doubled slash. Used for the paths shown to
// the user; the writing goes by the normalised folder.
std::string inFolder(const std::string& folderArgument, const std::string& name) {
    return (folderArgument.ends_with('/') ? folderArgument : folderArgument + "/") + name;
}

int reportCob(const UnpackedCob& unpacked, const std::string& cobPath, const std::string& folderArgument, bool json,
              std::ostream& out) {
    if (json) {
        const nlohmann::json document{{"agent", cobPath},
                                      {"folder", folderArgument},
                                      {"format", unpacked.format},
                                      {"description", inFolder(folderArgument, COB_DESCRIPTION_NAME)},
                                      {"files", unpacked.files}};
        out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return EXIT_OK;
    }
    out << "Unpacked the " << unpacked.format << " " << text::escapeNameForTerminal(cobPath) << " into "
        << text::escapeNameForTerminal(folderArgument) << ": " << unpacked.files.size()
        << (unpacked.files.size() == 1 ? " file" : " files") << ", described in "
        << text::escapeNameForTerminal(inFolder(folderArgument, COB_DESCRIPTION_NAME)) << '\n';
    return EXIT_OK;
}

}  // namespace

int runAgentUnpackCommand(const ParsedArguments& args, CliStreams& io) {
    const auto& agentPath = args.positionals.at(0);
    // Dereferenced without a test, so the argument parser must already have insisted on -o.
    const auto folderArgument = *args.value("-o");
    const auto folder = paths::normalisedAbsolutePath(folderArgument);
    // Comes before the agent is opened, so an unsuitable target is refused without reading
    // anything.
    refuseExistingFolder(folder, folderArgument, args.has("--force"));
    auto file = openInputFile(agentPath);
    // An empty result means the file is not a COB, and the same open file then goes on to the PRAY
    // reader.
    if (const auto cob = readCobFile(file, agentPath)) {
        UnpackedCob unpacked;
        writeInFolder(folder, [&] { unpacked = unpackCob(*cob, agentPath, folder); });
        return reportCob(unpacked, agentPath, folderArgument, args.has("--json"), io.out);
    }
    Unpacked unpacked;
    // The result leaves through the captured variable, as the lambda returns nothing.
    writeInFolder(folder, [&] {
        try {
            unpacked = unpackInto(file, folder, sourceNameFor(agentPath));
        } catch (const pray::PrayException& failure) {
            // The reader's messages don't carry the agent's path, so it is put in front; the
            // exception being handled goes along as the cause.
            throw pray::PrayException(agentPath + ": " + failure.what(), std::current_exception());
        } catch (const agent::AgentBuildException& failure) {
            throw agent::AgentBuildException(agentPath + ": " + failure.what());
        }
    });
    const auto sourcePath = inFolder(folderArgument, unpacked.source);
    if (args.has("--json")) {
        const nlohmann::json document{{"agent", agentPath},
                                      {"folder", folderArgument},
                                      {"source", sourcePath},
                                      {"blocks", unpacked.blocks},
                                      {"files", unpacked.files}};
        io.out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return EXIT_OK;
    }
    io.out << "Unpacked " << unpacked.blocks << (unpacked.blocks == 1 ? " block" : " blocks") << " of "
           << text::escapeNameForTerminal(agentPath) << " into " << text::escapeNameForTerminal(folderArgument)
           << "; build it again with: ovicraft agent build " << text::escapeNameForTerminal(sourcePath) << '\n';
    return EXIT_OK;
}

}  // namespace ovicraft::cli
