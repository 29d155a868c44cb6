#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "bytes/bytes.hpp"
#include "image/rgba_image.hpp"
#include "sprites/color_encoding.hpp"
#include "sprites/sprite_black.hpp"

namespace ovicraft::sprites {

// Called with (0, frame count) before the first frame and (frames done, frame count) after
// each; answering false stops the compile.
using SpriteCompileProgress = std::function<bool(std::int32_t current, std::int32_t total)>;

// Writes images as the frames of a C16 file.
class C16Compiler {
public:
    // The whole file's bytes, one frame per image in order. Pixels with alpha below
    // programAlphaCutoff, and pure black ones unless `black` is Opaque, become transparent runs.
    // Throws SpriteCompileException for a frame without lines or a size the header cannot
    // hold, and SpriteCompilerCancelledException when `progress` answers false.
    bytes::Bytes compileSpriteFromLoadedImages(std::span<const image::RgbaImage> images, SpriteBlack black,
                                               ColorEncoding colorEncoding = ColorEncoding::X_565,
                                               const SpriteCompileProgress& progress = {}) const;
};

}  // namespace ovicraft::sprites
