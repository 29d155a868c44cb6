#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "image/rgba_image.hpp"

namespace ovicraft::sprites {

// One frame of a sprite file whose pixels are decoded on the first image() call and kept.
// Safe for concurrent use: callers of image() wait for one another, so a frame decodes once.
class SpriteFrameAsync {
public:
    using Decoder = std::function<image::RgbaImage()>;

    SpriteFrameAsync(std::uint16_t width, std::uint16_t height, Decoder decoder);
    SpriteFrameAsync(const SpriteFrameAsync&) = delete;
    SpriteFrameAsync& operator=(const SpriteFrameAsync&) = delete;

    std::uint16_t width() const { return width_; }
    std::uint16_t height() const { return height_; }

    // The decoded, not premultiplied image. A decoding failure propagates and the next call
    // tries again; running out of memory is a SpriteParserException. Fails with IOException
    // once the frame is closed.
    std::shared_ptr<const image::RgbaImage> image();

    // Drops the decoder (and with it the frame's hold on the file's bytes) and the image.
    void close();

private:
    image::RgbaImage decode() const;

    const std::uint16_t width_;
    const std::uint16_t height_;
    std::mutex mutex_;
    Decoder decoder_;
    std::shared_ptr<const image::RgbaImage> image_;
    bool closed_ = false;
};

using SpriteFrames = std::vector<std::shared_ptr<SpriteFrameAsync>>;

}  // namespace ovicraft::sprites
