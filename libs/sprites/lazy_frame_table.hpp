#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "bytes/byte_stream_reader.hpp"
#include "sprites/sprite_frame_async.hpp"

namespace ovicraft::sprites {

// What the sprite file types share: the reader, and the frame table read once under a lock.
class LazyFrameTable {
public:
    using ReadTable = std::function<SpriteFrames(const std::shared_ptr<bytes::ByteStreamReader>&)>;

    LazyFrameTable(std::shared_ptr<bytes::ByteStreamReader> reader, ReadTable readTable);

    // The frames; a failed table read propagates and the next call reads again. Fails with
    // IOException "Image stream already closed" after close().
    SpriteFrames frames();
    void close();

private:
    std::mutex mutex_;
    std::shared_ptr<bytes::ByteStreamReader> reader_;
    ReadTable readTable_;
    std::optional<SpriteFrames> frames_;
    bool closed_ = false;
};

}  // namespace ovicraft::sprites
