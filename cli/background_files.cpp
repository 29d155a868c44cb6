/*
 * Exports a BLK background as PNG, either joined into one picture or as one file per tile.
 * exportBackground settles the options, then openBackground reads the layout, and that layout with
 * its still open source is handed to one of the two writers, which read the pixels. The joined
 * export holds the whole picture in memory, while the tile export decodes a tile at a time and
 * stages the files under a single commit.
 */
#include "cli/background_files.hpp"

#include <filesystem>
#include <vector>

#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "cli/failure_prefix.hpp"
#include "host/staged_outputs.hpp"
#include "image/image_codec.hpp"
#include "log/log.hpp"
#include "paths/normalised_path.hpp"
#include "paths/path_util.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// The source stays open beside its layout because the tiles are read from it later, at the places
// the layout describes.
struct OpenBackground {
    host::RegularFileSource source;
    sprites::BlkLayout layout;
};

OpenBackground openBackground(const std::string& path) {
    // The layout starts empty and is filled from the source just below; if that fails, the
    // exception carries the path.
    OpenBackground open{openInputFile(path), {}};
    std::vector<std::string> warnings;
    try {
        open.layout = sprites::readBlkLayout(open.source, warnings);
    } catch (const sprites::SpriteParserException&) {
        rethrowWithPrefix(path + ": not a readable BLK file: ");
    }
    for (const auto& warning : warnings) log::Log::w(path + ": " + warning);
    return open;
}

std::string tilesText(const sprites::BlkLayout& layout) {
    return std::to_string(layout.columns) + " by " + std::to_string(layout.rows) + " tiles";
}

// The joined picture is the one copy of the pixels: its PNG goes to the file as it is made.
void writeJoinedPng(const std::string& path, const std::string& output, OpenBackground& open) {
    // Sized from the layout, so readBlkTiles has room for every tile before it starts.
    image::RgbaImage picture(open.layout.width(), open.layout.height());
    try {
        sprites::readBlkTiles(open.source, open.layout, picture);
    } catch (const Exception&) {
        rethrowWithPrefix(path + ": ");
    }
    cliHost().scope().allowFile(output);
    cliHost().writeStreamed(output, [&](const bytes::ByteSink& sink) { image::encodePngTo(picture, sink); });
}

void writeTiles(const std::string& path, const std::string& folder, OpenBackground& open, CliStreams& io) {
    std::vector<std::string> written;
    writeInFolder(folder, [&] {
        host::StagedOutputs staged;
        for (std::size_t i = 0; i < open.layout.tileCount(); ++i) {
            const auto output = (std::filesystem::path(folder) / (std::to_string(i) + ".png")).string();
            cliHost().scope().allowFile(output);
            // Each tile is decoded only as its own file is written, and a failure names the tile
            // by its number, the same number as in the file name.
            staged.stageStreamed(paths::normalisedAbsolutePath(output), output, [&](const bytes::ByteSink& sink) {
                try {
                    image::encodePngTo(sprites::readBlkTile(open.source, open.layout, i), sink);
                } catch (const Exception&) {
                    rethrowWithPrefix(path + ": tile " + std::to_string(i) + ": ");
                }
            });
            written.push_back(output);
        }
        staged.commit();
    });
    // Told only after the commit, so no file is reported that was not put in place.
    for (const auto& output : written) io.out << "Wrote " << text::escapeNameForTerminal(output) << '\n';
}

}  // namespace

bool isBackgroundPath(const std::string& path) {
    // A path with no extension gives an empty optional and counts as no background.
    const auto extension = paths::PathUtil::getExtension(path);
    return extension && text::toLowerAscii(*extension) == "blk";
}

int exportBackground(const ParsedArguments& args, CliStreams& io) {
    const auto& path = args.positionals.at(0);
    const auto output = *args.value("-o");
    if (args.has("--frame")) {
        throw UsageError("--frame applies only to sprites; a .blk background is exported whole, or tile by tile "
                         "with --tiles");
    }
    // With --tiles the output is a folder, so the checks meant for a single output file don't
    // apply.
    if (!args.has("--tiles")) {
        refuseFolderAsOutputFile(output);
        refuseOverwritingAnInput(std::vector<host::OutputFile>{{output, {}}}, std::vector<std::string>{path});
    }
    auto open = openBackground(path);
    if (args.has("--tiles")) {
        writeTiles(path, output, open, io);
        return EXIT_OK;
    }
    writeJoinedPng(path, output, open);
    io.out << "Wrote " << text::escapeNameForTerminal(output) << " (" << open.layout.width() << " by " << open.layout.height() << " pixels, "
           << tilesText(open.layout) << ")\n";
    return EXIT_OK;
}

}  // namespace ovicraft::cli
