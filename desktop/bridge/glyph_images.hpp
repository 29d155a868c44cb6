#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "glyphs/sprite_glyph.hpp"

namespace ovicraft::desktop {

// The decoded pictures the page may name: each picture object gets a string id that stays
// the same while the object lives. Only weak references are kept, so an id holds nothing
// alive; entries of pictures that are gone are dropped as the registry is used, and an id
// is never given again. Safe for concurrent use.
class GlyphImages {
public:
    // The picture's id, made on first sight; nothing for a null picture.
    std::optional<std::string> idOf(const glyphs::ImageRef& picture);
    // The picture of an id while it is alive; nothing for an unknown id or a picture gone.
    glyphs::ImageRef find(const std::string& id);

private:
    using Weak = std::weak_ptr<const image::RgbaImage>;

    // Callers hold mutex_.
    void pruneExpired();

    std::mutex mutex_;
    // Ordered by owner: a weak reference keeps its control block, so a key cannot be
    // confused with a later picture at the same address.
    std::map<Weak, std::string, std::owner_less<Weak>> ids_;
    std::map<std::string, Weak, std::less<>> pictures_;
    std::uint64_t next_ = 1;
};

}  // namespace ovicraft::desktop
