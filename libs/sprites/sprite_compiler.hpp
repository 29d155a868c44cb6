#pragma once

#include <optional>

#include "sprites/c16_compiler.hpp"
#include "sprites/sprite_type.hpp"

namespace ovicraft::sprites {

namespace SpriteCompiler {

// The writer for a sprite type; C16 is the only type that can be written.
std::optional<C16Compiler> getCompiler(SpriteType type);

}  // namespace SpriteCompiler

}  // namespace ovicraft::sprites
