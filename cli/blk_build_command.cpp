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
#include "sprites/sprite_exceptions.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

constexpr std::array<std::string_view, 4> PICTURE_EXTENSIONS{"png", "bmp", "jpg", "jpeg"};

// Looks at the name alone, before the file is read: "PHOTO.JPG" passes, while a path with no
// extension is refused. The decoder judges the contents later.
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
    // 565 is the encoding when neither option is given.
    return args.has("--555") ? sprites::ColorEncoding::X_555 : sprites::ColorEncoding::X_565;
}

}  // namespace

int runBlkBuildCommand(const ParsedArguments& args, CliStreams& io) {
    const auto& path = args.positionals.at(0);
    const auto output = *args.value("-o");
    const auto encoding = chosenEncoding(args);
    checkPictureType(path);
    refuseFolderAsOutputFile(output);
    // The picture is still being read while the background is written, so the two must not be the
    // same file.
    refuseOverwritingAnInput(std::vector<host::OutputFile>{{output, {}}}, std::vector<std::string>{path});

    // The picture is read where the decoder left it, and its tiles are encoded straight into
    // the file as it is written: one copy of the pixels at a time.
    const auto file = readInputFile(path);
    // These three are filled inside the decoder's callback and kept out here for the report at the
    // end.
    sprites::BlkLayout layout;
    std::int32_t width = 0;
    std::int32_t height = 0;
    try {
        // The pixels are lent to the callback, so the whole background is written before it
        // returns.
        image::bytesToImageWith(file, image::MAX_DECODED_PIXELS, [&](const image::DecodedPixels& pixels) {
            width = pixels.width();
            height = pixels.height();
            // Worked out before the output is opened, so a size that can't make a background is
            // refused with the output untouched.
            layout = sprites::blkLayoutFor(width, height, encoding);
            cliHost().scope().allowFile(output);
            cliHost().writeStreamed(output, [&](const bytes::ByteSink& sink) {
                // Takes the picture's own size beside the layout's, as the layout may be larger,
                // and fetches pixels through the callback in runs that start at x, y.
                sprites::writeBlk(
                    layout, width, height,
                    [&](std::int32_t x, std::int32_t y, std::span<image::Rgba> into) { pixels.read(x, y, into); },
                    sink);
            });
        });
    } catch (const sprites::SpriteCompileException&) {
        // Faults of the layout or the decoder don't say which picture they are about, so the path
        // goes in front; other exceptions pass through as they are.
        rethrowWithPrefix(path + ": ");
    } catch (const image::ImageException&) {
        rethrowWithPrefix(path + ": ");
    }

    io.out << "Wrote " << text::escapeNameForTerminal(output) << " (" << layout.width() << " by " << layout.height() << " pixels, "
           << layout.columns << " by " << layout.rows << " tiles, " << sprites::colorEncodingName(encoding) << ")\n";
    // The sizes differ when a side is not a multiple of 128. A picture of 300 by 200 becomes 3 by
    // 2 tiles, 384 by 256 pixels, and gets the note; one of 256 by 128 does not. The note is no
    // failure, so the exit status stays the same.
    if (layout.width() != width || layout.height() != height) {
        io.err << text::escapeNameForTerminal(path) << ": " << width << " by " << height << " pixels, padded with black to " << layout.width()
               << " by " << layout.height() << " (whole tiles of 128 by 128)\n";
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
