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

glyphs::Glyph spriteGlyph(const std::string& path, std::int32_t frame, std::string name) {
    const auto bytes = readInputFile(path);
    const auto frames = readSpriteFrames(path, bytes);
    checkFrameNumber(path, frame, frames.size());
    const glyphs::ReadFile alreadyRead = [bytes](const std::string&) { return std::optional(bytes); };
    glyphs::SpriteGlyph glyph(std::move(name), path, frame, alreadyRead, glyphs::GlyphOrigin::Manual);
    try {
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
    if (spriteTypeOf(path)) return GlyphSourceKind::Sprite;
    const auto extension = paths::PathUtil::getExtension(path);
    if (extension && std::ranges::find(PICTURE_EXTENSIONS, text::toLowerAscii(*extension)) != PICTURE_EXTENSIONS.end()) {
        return GlyphSourceKind::Picture;
    }
    throw Exception(path + ": unknown file type " + (extension ? "'." + *extension + "'" : "(no extension)") +
                    "; expected a .c16, .s16 or .spr sprite or a .png, .bmp, .jpg, .jpeg or .gif picture");
}

glyphs::Glyph pickedGlyph(const std::string& path, std::optional<std::int32_t> frame, std::string name) {
    if (glyphSourceKind(path) == GlyphSourceKind::Picture) {
        if (frame) throw UsageError("a frame applies only to sprite files, not to the picture '" + path + "'");
        return pictureGlyph(path, std::move(name));
    }
    return spriteGlyph(path, frame.value_or(DEFAULT_GLYPH_FRAME), std::move(name));
}

}  // namespace ovicraft::cli
