// ovicraft blk build PICTURE -o BACKGROUND.blk [--565 | --555]: a background of a PNG, BMP or
// JPEG picture, padded with black to whole tiles.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "cli/failure_prefix.hpp"
#include "image/bytes_to_image.hpp"
#include "paths/path_util.hpp"
#include "sprites/blk_file.hpp"
#include "text/string_util.hpp"

namespace ovicraft::cli {

namespace {

constexpr std::array<std::string_view, 4> PICTURE_EXTENSIONS{"png", "bmp", "jpg", "jpeg"};

void checkPictureType(const std::string& path) {
    const auto extension = paths::PathUtil::getExtension(path);
    if (extension && std::ranges::find(PICTURE_EXTENSIONS, text::toLowerAscii(*extension)) != PICTURE_EXTENSIONS.end()) {
        return;
    }
    throw Exception(path + ": unknown picture type '." + extension.value_or("") +
                    "'; expected a .png, .bmp, .jpg or .jpeg picture");
}

sprites::ColorEncoding chosenEncoding(const ParsedArguments& args) {
    if (args.has("--565") && args.has("--555")) throw UsageError("choose one of --565 and --555");
    return args.has("--555") ? sprites::ColorEncoding::X_555 : sprites::ColorEncoding::X_565;
}

// The file's bytes go as soon as the picture is decoded.
image::RgbaImage readPicture(const std::string& path) {
    try {
        return image::bytesToImage(readInputFile(path));
    } catch (const Exception&) {
        rethrowWithPrefix(path + ": ");
    }
}

}  // namespace

int runBlkBuildCommand(const ParsedArguments& args, CliStreams& io) {
    const auto& path = args.positionals.at(0);
    const auto output = *args.value("-o");
    const auto encoding = chosenEncoding(args);
    checkPictureType(path);
    refuseFolderAsOutputFile(output);
    refuseOverwritingAnInput(std::vector<host::OutputFile>{{output, {}}}, std::vector<std::string>{path});

    const auto picture = readPicture(path);
    sprites::BlkLayout layout;
    try {
        layout = sprites::blkLayoutFor(picture.width, picture.height, encoding);
    } catch (const Exception&) {
        rethrowWithPrefix(path + ": ");
    }
    cliHost().scope().allowFile(output);
    // Tiles are encoded straight from the picture into the file as it is written.
    cliHost().writeStreamed(output, [&](const bytes::ByteSink& sink) { sprites::writeBlk(picture, encoding, sink); });

    io.out << "Wrote " << output << " (" << layout.width() << " by " << layout.height() << " pixels, "
           << layout.columns << " by " << layout.rows << " tiles, " << sprites::colorEncodingName(encoding) << ")\n";
    if (layout.width() != picture.width || layout.height() != picture.height) {
        io.err << path << ": " << picture.width << " by " << picture.height << " pixels, padded with black to "
               << layout.width() << " by " << layout.height() << " (whole tiles of 128 by 128)\n";
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
