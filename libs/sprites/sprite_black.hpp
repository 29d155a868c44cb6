#pragma once

namespace ovicraft::sprites {

// What a sprite's black shows as when read (a C16 transparent run, the S16 word 0, the SPR
// index 0), or whether pure black pixels stay black when written.
enum class SpriteBlack { Transparent, Opaque };

}  // namespace ovicraft::sprites
