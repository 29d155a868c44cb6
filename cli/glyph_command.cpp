// ovicraft glyph SOURCE [--frame N] -o OUT.c16 [--png PREVIEW.png]: the 60 by 60 egg glyph of
// a sprite frame or a picture, written as the one-frame C16 file an egg agent carries.
#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "cli/glyph_source.hpp"
#include "cli/sprite_frames.hpp"
#include "glyphs/bitmap_glyph.hpp"
#include "glyphs/glyph_image.hpp"
#include "glyphs/sprite_glyph.hpp"
#include "image/bytes_to_image.hpp"
#include "image/image_codec.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::cli {

namespace {

using SourceKind = GlyphSourceKind;

struct GlyphArguments {
    std::string source;
    SourceKind kind = SourceKind::Sprite;
    std::optional<std::int32_t> frame;
    std::string output;
    std::optional<std::string> preview;
};

struct GlyphOutput {
    bytes::Bytes sprite;
    image::RgbaImage image;  // the 60 by 60 glyph
};

// How the glyph's read of its source failed, so that a glyph that came out empty can say why.
struct SourceRead {
    std::exception_ptr failure;
};

GlyphArguments readArguments(const ParsedArguments& args) {
    const auto frame = args.value("--frame");
    GlyphArguments parsed{.source = args.positionals.at(0), .output = *args.value("-o"), .preview = args.value("--png")};
    if (frame) parsed.frame = parseFrameNumber(*frame);
    parsed.kind = glyphSourceKind(parsed.source);
    if (frame && parsed.kind == SourceKind::Picture) {
        throw UsageError("--frame applies only to sprite files, not to the picture '" + parsed.source + "'");
    }
    return parsed;
}

// The glyph reads its sprite as every command reads the file it is given.
glyphs::ReadFile readingInputFile(SourceRead& read) {
    return [&read](const std::string& path) -> std::optional<bytes::Bytes> {
        try {
            return readSpriteInputFile(path);
        } catch (...) {
            read.failure = std::current_exception();
            throw;
        }
    };
}

// The glyph keeps quiet about a sprite it could not read; find out why, to tell the user. The
// file is read again rather than kept: a copy of every source would double what a read takes.
[[noreturn]] void explainMissingFrames(const std::string& path, const SourceRead& read) {
    if (read.failure) std::rethrow_exception(read.failure);
    readSpriteFrames(path, readSpriteInputFile(path));
    throw Exception(path + ": not a readable sprite file");
}

GlyphOutput spriteGlyph(const GlyphArguments& arguments, const std::string& name) {
    SourceRead read;
    glyphs::SpriteGlyph glyph(name, arguments.source, arguments.frame.value_or(DEFAULT_GLYPH_FRAME),
                              readingInputFile(read), glyphs::GlyphOrigin::Manual);
    const auto frames = glyph.frames()->getData();
    if (!frames) explainMissingFrames(arguments.source, read);
    // A sprite of one frame is a glyph of its own.
    if (!arguments.frame && frames->size() == 1) glyph = glyph.withFrame(0);
    checkFrameNumber(arguments.source, glyph.frame(), frames->size());

    std::optional<glyphs::ImageRef> image;
    try {
        image = glyph.getBitmap32();
    } catch (const std::exception&) {
        rethrowWithPrefix(arguments.source + ": frame " + std::to_string(glyph.frame()) + ": ");
    }
    const auto sprite = glyph.getGlyphData();
    if (!image || !sprite) throw Exception(arguments.source + ": no glyph could be made of this frame");
    return {*sprite, **image};
}

// Decoded here rather than through loadBitmapGlyph, which logs a failure and gives nothing:
// the command line owes the user one clear line naming the file and the fault.
GlyphOutput pictureGlyph(const GlyphArguments& arguments, const std::string& name) {
    const auto bytes = readInputFile(arguments.source);
    std::shared_ptr<const image::RgbaImage> picture;
    try {
        picture = std::make_shared<const image::RgbaImage>(image::bytesToImage(bytes));
    } catch (const Exception&) {
        rethrowWithPrefix(arguments.source + ": ");
    }
    const glyphs::BitmapGlyph glyph(name, picture, glyphs::GlyphOrigin::Manual);
    const auto sprite = glyph.getGlyphData();
    if (!sprite) throw Exception(arguments.source + ": no glyph could be made of this picture");
    // The glyph shows the picture as loaded; the preview is the 60 by 60 image its sprite holds.
    return {*sprite, arguments.preview ? glyphs::resizeToGlyph(*picture) : image::RgbaImage()};
}

}  // namespace

int runGlyphCommand(const ParsedArguments& args, CliStreams& io) {
    const auto arguments = readArguments(args);
    const auto name = paths::PathUtil::getLastPathComponent(arguments.output).value_or(arguments.output);
    const auto glyph = arguments.kind == SourceKind::Sprite ? spriteGlyph(arguments, name)
                                                            : pictureGlyph(arguments, name);
    // Everything is made before anything is written, so a failure leaves no file behind.
    std::optional<bytes::Bytes> preview;
    if (arguments.preview) preview = image::encodePng(glyph.image);

    // Both files or neither.
    std::vector<host::OutputFile> outputs{{arguments.output, glyph.sprite}};
    if (preview) outputs.push_back({*arguments.preview, *preview});
    writeOutputFiles(outputs);
    for (const auto& file : outputs) io.out << "Wrote " << file.path << '\n';
    return EXIT_OK;
}

}  // namespace ovicraft::cli
