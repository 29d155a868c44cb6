/*
 * Picks the writer for a sprite type, or an empty optional without one.
 */
#include "sprites/sprite_compiler.hpp"

namespace ovicraft::sprites::SpriteCompiler {

std::optional<C16Compiler> getCompiler(SpriteType type) {
    if (type == SpriteType::C16) return C16Compiler{};
    return std::nullopt;
}

}  // namespace ovicraft::sprites::SpriteCompiler
