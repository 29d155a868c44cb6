// ovicraft sprite export FILE [--frame N] -o DIR: the frames of a C16, S16, SPR or photo album
// file as DIR/0.png, DIR/1.png, ... (or only DIR/N.png), DIR being made when it is missing. A
// BLK background is exported by background_files.cpp.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/background_files.hpp"
#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "cli/sprite_frames.hpp"
#include "image/image_codec.hpp"

namespace ovicraft::cli {

namespace {

struct ExportArguments {
    std::string file;
    std::optional<std::int32_t> frame;
    std::string directory;
};

struct PngFile {
    std::string path;
    bytes::Bytes bytes;
};

ExportArguments readArguments(const ParsedArguments& args) {
    ExportArguments parsed{.file = args.positionals.at(0), .directory = *args.value("-o")};
    if (const auto frame = args.value("--frame")) parsed.frame = parseFrameNumber(*frame);
    return parsed;
}

std::vector<std::int32_t> chosenFrames(const ExportArguments& arguments, std::size_t frameCount) {
    if (arguments.frame) {
        checkFrameNumber(arguments.file, *arguments.frame, frameCount);
        return {*arguments.frame};
    }
    if (frameCount == 0) throw Exception(arguments.file + ": the sprite has no frames");
    std::vector<std::int32_t> all(frameCount);
    for (std::size_t k = 0; k < frameCount; ++k) all[k] = static_cast<std::int32_t>(k);
    return all;
}

PngFile framePng(const ExportArguments& arguments, sprites::SpriteFrameAsync& frame, std::int32_t number) {
    const auto name = std::to_string(number) + ".png";
    try {
        return {(std::filesystem::path(arguments.directory) / name).string(), image::encodePng(*frame.image())};
    } catch (const std::exception&) {
        rethrowWithPrefix(arguments.file + ": frame " + std::to_string(number) + ": ");
    }
}

}  // namespace

int runSpriteExportCommand(const ParsedArguments& args, CliStreams& io) {
    if (isBackgroundPath(args.positionals.at(0))) return exportBackground(args, io);
    if (args.has("--tiles")) throw UsageError("--tiles applies only to .blk backgrounds");
    const auto arguments = readArguments(args);
    if (!glyphs::spriteTypeOfPath(arguments.file)) {
        throw Exception(arguments.file + ": unknown sprite type; expected a .c16, .s16, .spr, .photo or .blk file");
    }
    const auto frames = readSpriteFrames(arguments.file, readInputFile(arguments.file));
    // Every frame is encoded before the folder or any file is made, so bad input leaves nothing behind.
    std::vector<PngFile> pngs;
    for (const auto number : chosenFrames(arguments, frames.size())) {
        pngs.push_back(framePng(arguments, *frames[static_cast<std::size_t>(number)], number));
    }

    // Every frame or none.
    std::vector<host::OutputFile> outputs;
    for (const auto& png : pngs) outputs.push_back({png.path, png.bytes});
    writeOutputFilesInFolder(arguments.directory, outputs);
    for (const auto& png : pngs) io.out << "Wrote " << png.path << '\n';
    return EXIT_OK;
}

}  // namespace ovicraft::cli
