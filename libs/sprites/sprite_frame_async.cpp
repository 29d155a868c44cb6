#include "sprites/sprite_frame_async.hpp"

#include <new>
#include <stdexcept>
#include <string>

#include "bytes/io_exception.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

SpriteFrameAsync::SpriteFrameAsync(std::uint16_t width, std::uint16_t height, Decoder decoder)
    : width_(width), height_(height), decoder_(std::move(decoder)) {}

std::shared_ptr<const image::RgbaImage> SpriteFrameAsync::image() {
    std::lock_guard lock(mutex_);
    if (closed_) throw IOException("Cannot get frame image. Sprite stream already closed");
    if (!image_) {
        image_ = std::make_shared<const image::RgbaImage>(decode());
        decoder_ = nullptr;
    }
    return image_;
}

// The frame table caps a frame's size, yet memory may still run out: that is told in the
// library's own words, never as the standard library's.
image::RgbaImage SpriteFrameAsync::decode() const {
    try {
        return decoder_();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    throw SpriteParserException("Not enough memory to decode a sprite frame of " + std::to_string(width_) + " by " +
                                std::to_string(height_) + " pixels");
}

void SpriteFrameAsync::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    decoder_ = nullptr;
    image_.reset();
}

}  // namespace ovicraft::sprites
