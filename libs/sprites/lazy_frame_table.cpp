/*
 * Reads a sprite's frame table once, on demand, and closes its frames together with it.
 */
#include "sprites/lazy_frame_table.hpp"

#include "bytes/io_exception.hpp"

namespace ovicraft::sprites {

LazyFrameTable::LazyFrameTable(std::shared_ptr<bytes::ByteStreamReader> reader, ReadTable readTable)
    : reader_(std::move(reader)), readTable_(std::move(readTable)) {}

SpriteFrames LazyFrameTable::frames() {
    std::lock_guard lock(mutex_);
    if (closed_) throw IOException("Image stream already closed");
    if (!frames_) frames_ = readTable_(reader_);
    return *frames_;
}

void LazyFrameTable::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    if (frames_) {
        // Callers' copies of the list share these frame objects, so their decoders, which hold the
        // reader too, are dropped here.
        for (const auto& frame : *frames_) frame->close();
    }
    frames_.reset();
    reader_.reset();
}

}  // namespace ovicraft::sprites
