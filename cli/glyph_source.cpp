/*
 * Resolves a path the user gave into a finished glyph, doing the reading and decoding up front.
 * The extension alone picks the route: pickedGlyph asks glyphSourceKind and passes the path to
 * spriteGlyph or pictureGlyph. Both helpers build a glyph of manual origin and put the path in
 * front of a decoding fault. The sprite route also settles which frame to use and draws it once as
 * a trial.
 */
#include "cli/glyph_source.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/failure_prefix.hpp"
#include "cli/sprite_frames.hpp"
#include "image/bytes_to_image.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::cli {

namespace {

// Pictures are told apart by their leading bytes once read; the extension only says that
// the file is meant as a picture.
constexpr std::array<std::string_view, 5> PICTURE_EXTENSIONS{"png", "bmp", "jpg", "jpeg", "gif"};

glyphs::Glyph spriteGlyph(const std::string& path, std::optional<std::int32_t> chosenFrame, std::string name,
                          std::string_view frameOption) {
    // The list is decoded in the capture's initializer, before the cache exists, so a damaged file
    // throws here and not at the first getData(). The loader itself only hands out the finished
    // list.
    auto frames = std::make_shared<glyphs::SpriteGlyph::FramesCache>(
        [list = readSpriteFrames(path, readSpriteInputFile(path))] { return std::optional(list); });
    const auto count = frames->getData()->size();
    // A sprite of one frame is a glyph of its own (made elsewhere, or by the glyph command).
    const auto frame = chosenFrame.value_or(count == 1 ? 0 : DEFAULT_GLYPH_FRAME);
    try {
        checkFrameNumber(path, frame, count);
    } catch (const Exception& failure) {
        // An empty sprite has no frame to choose, so its error passes on without the hint about
        // the option.
        if (count == 0) throw;
        throw Exception(std::string(failure.what()) + "; choose one with " + std::string(frameOption));
    }
    glyphs::SpriteGlyph glyph(std::move(name), path, frame, std::move(frames), glyphs::GlyphOrigin::Manual);
    try {
        // The bitmap is dropped: this is a trial drawing. The throw sits inside the try so that it
        // gains the same path and frame prefix as a decoding fault.
        if (!glyph.getBitmap32()) throw Exception("no glyph could be made of this frame");
    } catch (const std::exception&) {
        rethrowWithPrefix(path + ": frame " + std::to_string(frame) + ": ");
    }
    return glyph;
}

glyphs::Glyph pictureGlyph(const std::string& path, std::string name) {
    const auto bytes = readInputFile(path);
    std::shared_ptr<const image::RgbaImage> picture;
    try {
        picture = std::make_shared<const image::RgbaImage>(image::bytesToImage(bytes));
    } catch (const Exception&) {
        rethrowWithPrefix(path + ": ");
    }
    return glyphs::BitmapGlyph(std::move(name), picture, glyphs::GlyphOrigin::Manual, path);
}

}  // namespace

GlyphSourceKind glyphSourceKind(const std::string& path) {
    if (glyphs::spriteTypeOfPath(path)) return GlyphSourceKind::Sprite;
    const auto extension = paths::PathUtil::getExtension(path);
    // Lowercasing first lets "PNG" match as "png" does.
    if (extension && std::ranges::find(PICTURE_EXTENSIONS, text::toLowerAscii(*extension)) != PICTURE_EXTENSIONS.end()) {
        return GlyphSourceKind::Picture;
    }
    // A path without an extension was taken for a C16 above.
    throw Exception(path + ": unknown file type '." + extension.value_or("") + "'" +
                    "; expected a .c16, .s16, .spr or .photo sprite or a .png, .bmp, .jpg, .jpeg or .gif picture");
}

glyphs::Glyph pickedGlyph(const std::string& path, std::optional<std::int32_t> frame, std::string name,
                          std::string_view frameOption) {
    if (glyphSourceKind(path) == GlyphSourceKind::Picture) {
        if (frame) throw UsageError(std::string(frameOption) + " applies only to sprite files, not to the picture '" + path + "'");
        return pictureGlyph(path, std::move(name));
    }
    return spriteGlyph(path, frame, std::move(name), frameOption);
}

}  // namespace ovicraft::cli
