/*
 * Turns one frame of a sprite file into a glyph, doing each step when its result is first asked
 * for. A request for the bytes asks for the image, which asks the frame list, whose first use
 * reads and parses the file. The frame list is handed on to renamed and reframed glyphs, while the
 * finished image and bytes are shared only by plain copies. The bytes lock is taken before the
 * image lock, and new code must keep that order.
 */
#include "glyphs/sprite_glyph.hpp"

#include <new>
#include <stdexcept>
#include <string>

#include "bytes/byte_stream_reader.hpp"
#include "errors/exception.hpp"
#include "errors/failure_text.hpp"
#include "glyphs/glyph_image.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "sprites/sprite_reader.hpp"

namespace ovicraft::glyphs {

namespace {

using sprites::SpriteFrames;
using sprites::SpriteType;

std::optional<bytes::Bytes> readSource(const std::string& path, const ReadFile& readFile) {
    try {
        return readFile(path);
    } catch (const CancelledException&) {
        // A cancelled read must leave this function as an exception; as an empty result it would
        // look like an unreadable file.
        throw;
    } catch (const std::exception& e) {
        log::Log::eIf(log::LOG_DEBUG, [&] {
            const std::string message = e.what();
            // An exception with text gives two colons, as in "FileNotFoundException:: Failed to
            // locate file", and a test compares the exact message.
            return "Failed to read sprite glyph as bitmap; " + exceptionTypeName(e) + ":" +
                   (message.empty() ? "" : ": " + message) + "\n" + causeTrace(e);
        });
        return std::nullopt;
    }
}

std::optional<SpriteFrames> readFrames(const std::string& path, const ReadFile& readFile) {
    if (!readFile) return std::nullopt;
    // Reading comes before the extension check, so a failed read is logged even when the type
    // could not be used.
    auto bytes = readSource(path, readFile);
    if (!bytes) return std::nullopt;
    const auto type = spriteTypeOfPath(path);
    if (!type) return std::nullopt;
    return sprites::readSpriteFrames(*type, bytes::ByteStreamReader::create(std::move(*bytes)),
                                     sprites::SpriteBlack::Transparent);
}

// Frames are capped in size, yet memory may still run out while the glyph is made: that is
// told in the program's own words, never as the standard library's.
image::RgbaImage glyphOfFrame(const image::RgbaImage& frame) {
    try {
        return toGlyphSize(frame);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    throw Exception("Not enough memory to make a glyph of a frame of " + std::to_string(frame.width) + " by " +
                    std::to_string(frame.height) + " pixels");
}

}  // namespace

std::optional<SpriteType> spriteTypeOfPath(const std::string& path) {
    const auto extension = paths::PathUtil::getExtension(path);
    if (!extension) return SpriteType::C16;
    return sprites::readableSpriteType(*extension);
}

// A missing frame list is made from the member sourceSprite_, because the parameter has been moved
// from by then; sourceSprite_ must stay declared before frames_.
SpriteGlyph::SpriteGlyph(std::string filename, std::string sourceSprite, std::int32_t frame,
                         std::shared_ptr<FramesCache> frames, GlyphOrigin origin)
    : filename_(std::move(filename)),
      sourceSprite_(std::move(sourceSprite)),
      frame_(frame),
      frames_(frames ? std::move(frames) : getFrames(sourceSprite_, nullptr)),
      origin_(origin) {}

// sourceSprite is copied, not moved, because getFrames reads it in the same argument list, where
// the order of evaluation is not fixed.
SpriteGlyph::SpriteGlyph(std::string filename, std::string sourceSprite, std::int32_t frame, const ReadFile& readFile,
                         GlyphOrigin origin)
    : SpriteGlyph(std::move(filename), sourceSprite, frame, getFrames(sourceSprite, readFile), origin) {}

std::shared_ptr<SpriteGlyph::FramesCache> SpriteGlyph::getFrames(const std::string& sourceSprite, ReadFile readFile) {
    return std::make_shared<FramesCache>(
        [sourceSprite, readFile = std::move(readFile)] { return readFrames(sourceSprite, readFile); });
}

std::optional<ImageRef> SpriteGlyph::getBitmap32() const {
    std::lock_guard lock(results_->imageMutex);
    // The outer optional tells whether the work was done, the inner one whether it gave an image.
    if (results_->image) return *results_->image;
    std::optional<ImageRef> glyph;
    const auto list = frames_->getData();
    if (list && frame_ >= 0 && static_cast<std::size_t>(frame_) < list->size()) {
        const auto frameImage = (*list)[static_cast<std::size_t>(frame_)]->image();
        glyph = std::make_shared<const image::RgbaImage>(glyphOfFrame(*frameImage));
    }
    // Reached only when nothing threw: a missing frame is remembered, while a failed decoding is
    // tried again on the next call.
    results_->image = glyph;
    return glyph;
}

std::optional<bytes::Bytes> SpriteGlyph::getGlyphData() const {
    std::lock_guard lock(results_->bytesMutex);
    if (results_->bytes) return results_->bytes;
    const auto glyph = getBitmap32();
    if (!glyph) return std::nullopt;
    // Warning before the bytes are stored, under the same lock, gives one warning for a glyph and
    // its copies.
    warnIfFullyTransparent(**glyph, filename_);
    results_->bytes = glyphSpriteBytes(**glyph);
    return results_->bytes;
}

SpriteGlyph SpriteGlyph::withName(std::string newName) const {
    return SpriteGlyph(std::move(newName), sourceSprite_, frame_, frames_, origin_);
}

SpriteGlyph SpriteGlyph::withFrame(std::int32_t newFrame) const {
    return SpriteGlyph(filename_, sourceSprite_, newFrame, frames_, origin_);
}

}  // namespace ovicraft::glyphs
