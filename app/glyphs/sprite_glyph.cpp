#include "glyphs/sprite_glyph.hpp"

#include "bytes/byte_stream_reader.hpp"
#include "errors/failure_text.hpp"
#include "glyphs/failure_trace.hpp"
#include "glyphs/glyph_image.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "sprites/c16_sprite_file.hpp"
#include "sprites/color_palette.hpp"
#include "sprites/s16_sprite_file.hpp"
#include "sprites/spr_sprite_file.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "sprites/sprite_type.hpp"

namespace ovicraft::glyphs {

namespace {

using sprites::SpriteFrames;
using sprites::SpriteType;

std::optional<bytes::Bytes> readSource(const std::string& path, const ReadFile& readFile) {
    try {
        return readFile(path);
    } catch (const CancelledException&) {
        throw;
    } catch (const std::exception& e) {
        log::Log::eIf(log::LOG_DEBUG, [&] {
            const std::string message = e.what();
            return "Failed to read sprite glyph as bitmap; " + exceptionTypeName(e) + ":" +
                   (message.empty() ? "" : ": " + message) + "\n" + causeTrace(e);
        });
        return std::nullopt;
    }
}

std::optional<SpriteType> typeOf(const std::string& path) {
    try {
        return SpriteType::fromString(paths::PathUtil::getExtension(path).value_or("C16"));
    } catch (const sprites::InvalidSpriteTypeException&) {
        return std::nullopt;
    }
}

std::optional<SpriteFrames> readFrames(const std::string& path, const ReadFile& readFile) {
    if (!readFile) return std::nullopt;
    auto bytes = readSource(path, readFile);
    if (!bytes) return std::nullopt;
    const auto type = typeOf(path);
    if (!type) return std::nullopt;
    auto reader = bytes::ByteStreamReader::create(std::move(*bytes));
    switch (*type) {
        case SpriteType::C16:
            return sprites::C16SpriteFile(reader, false).getAsyncFrames();
        case SpriteType::S16:
            return sprites::S16SpriteFile(reader, false).getAsyncFrames();
        case SpriteType::SPR:
            return sprites::SprSpriteFile(reader, false, sprites::ColorPalette::C1TransparentBlack()).getAsyncFrames();
        default:
            return std::nullopt;
    }
}

}  // namespace

SpriteGlyph::SpriteGlyph(std::string filename, std::string sourceSprite, std::int32_t frame,
                         std::shared_ptr<FramesCache> frames, bool manual)
    : filename_(std::move(filename)),
      sourceSprite_(std::move(sourceSprite)),
      frame_(frame),
      frames_(frames ? std::move(frames) : getFrames(sourceSprite_, nullptr)),
      manual_(manual) {}

SpriteGlyph::SpriteGlyph(std::string filename, std::string sourceSprite, std::int32_t frame, const ReadFile& readFile,
                         bool manual)
    : SpriteGlyph(std::move(filename), sourceSprite, frame, getFrames(sourceSprite, readFile), manual) {}

std::shared_ptr<SpriteGlyph::FramesCache> SpriteGlyph::getFrames(const std::string& sourceSprite, ReadFile readFile) {
    return std::make_shared<FramesCache>(
        [sourceSprite, readFile = std::move(readFile)] { return readFrames(sourceSprite, readFile); });
}

std::optional<ImageRef> SpriteGlyph::getBitmap32() const {
    std::lock_guard lock(results_->imageMutex);
    if (results_->image) return *results_->image;
    std::optional<ImageRef> glyph;
    const auto list = frames_->getData();
    if (list && frame_ >= 0 && static_cast<std::size_t>(frame_) < list->size()) {
        const auto frameImage = (*list)[static_cast<std::size_t>(frame_)]->image();
        glyph = std::make_shared<const image::RgbaImage>(toGlyphSize(*frameImage));
    }
    results_->image = glyph;
    return glyph;
}

std::optional<bytes::Bytes> SpriteGlyph::getGlyphData() const {
    std::lock_guard lock(results_->bytesMutex);
    if (results_->bytes) return results_->bytes;
    const auto glyph = getBitmap32();
    if (!glyph) return std::nullopt;
    results_->bytes = glyphSpriteBytes(**glyph);
    return results_->bytes;
}

SpriteGlyph SpriteGlyph::withName(std::string newName) const {
    return SpriteGlyph(std::move(newName), sourceSprite_, frame_, frames_, manual_);
}

SpriteGlyph SpriteGlyph::withFrame(std::int32_t newFrame) const {
    return SpriteGlyph(filename_, sourceSprite_, newFrame, frames_, manual_);
}

}  // namespace ovicraft::glyphs
