#include "sprites/sprite_frame_async.hpp"

#include "bytes/io_exception.hpp"

namespace ovicraft::sprites {

SpriteFrameAsync::SpriteFrameAsync(std::uint16_t width, std::uint16_t height, Decoder decoder)
    : width_(width), height_(height), decoder_(std::move(decoder)) {}

std::shared_ptr<const image::RgbaImage> SpriteFrameAsync::image() {
    std::lock_guard lock(mutex_);
    if (closed_) throw IOException("Cannot get frame image. Sprite stream already closed");
    if (!image_) {
        image_ = std::make_shared<const image::RgbaImage>(decoder_());
        decoder_ = nullptr;
    }
    return image_;
}

void SpriteFrameAsync::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    decoder_ = nullptr;
    image_.reset();
}

}  // namespace ovicraft::sprites
