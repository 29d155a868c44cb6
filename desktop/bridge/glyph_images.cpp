/*
 * Keeps two maps, picture to id and id to picture, which are filled and pruned together under one
 * mutex.
 */
#include "desktop/bridge/glyph_images.hpp"

namespace ovicraft::desktop {

void GlyphImages::pruneExpired() {
    for (auto entry = ids_.begin(); entry != ids_.end();) {
        if (entry->first.expired()) {
            // Goes first, because erasing from ids_ destroys the id this looks up.
            pictures_.erase(entry->second);
            entry = ids_.erase(entry);
        } else {
            ++entry;
        }
    }
}

std::optional<std::string> GlyphImages::idOf(const glyphs::ImageRef& picture) {
    if (!picture) return std::nullopt;
    std::lock_guard lock(mutex_);
    pruneExpired();
    const Weak key = picture;
    if (const auto known = ids_.find(key); known != ids_.end()) return known->second;
    auto id = "picture-" + std::to_string(next_++);
    ids_.emplace(key, id);
    pictures_.emplace(id, key);
    return id;
}

glyphs::ImageRef GlyphImages::find(const std::string& id) {
    std::lock_guard lock(mutex_);
    pruneExpired();
    const auto found = pictures_.find(id);
    if (found == pictures_.end()) return nullptr;
    // Can still be null: the mutex does not stop the last owner from releasing the picture after
    // the pruning.
    return found->second.lock();
}

}  // namespace ovicraft::desktop
