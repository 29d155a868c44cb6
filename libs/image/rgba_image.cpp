/*
 * Builds bitmaps that start with exactly width times height pixels, which the unchecked indexing
 * of at() relies on. Both constructors take that count from one helper.
 */
#include "image/rgba_image.hpp"

#include <string>

#include "errors/exception.hpp"

namespace ovicraft::image {

namespace {

std::size_t pixelCount(std::int32_t width, std::int32_t height) {
    // Tested before the casts, which would turn -1 into a huge count. Zero passes: 0x5 gives an
    // image without pixels.
    if (width < 0 || height < 0) {
        throw Exception("Invalid image size " + std::to_string(width) + "x" + std::to_string(height));
    }
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

RgbaImage::RgbaImage(std::int32_t imageWidth, std::int32_t imageHeight)
    : width(imageWidth), height(imageHeight), pixels(pixelCount(imageWidth, imageHeight)) {}

RgbaImage::RgbaImage(std::int32_t imageWidth, std::int32_t imageHeight, std::vector<Rgba> imagePixels)
    : width(imageWidth), height(imageHeight), pixels(std::move(imagePixels)) {
    // Checks the member, as the parameter has been moved from.
    if (pixels.size() != pixelCount(width, height)) {
        throw Exception("Image of " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
                        std::to_string(pixelCount(width, height)) + " pixels; Found: " + std::to_string(pixels.size()));
    }
}

}  // namespace ovicraft::image
