/*
 * Loads sprite files for commands and words the failures so that they name the path.
 * readSpriteInputFile fetches the bytes, readSpriteFrames turns them into frames, and
 * checkFrameNumber guards an index before it is used on them. The file's extension alone decides
 * which format is expected.
 */
#include "cli/sprite_frames.hpp"

#include <exception>

#include "bytes/byte_stream_reader.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "sprites/c16_check.hpp"
#include "sprites/sprite_reader.hpp"

namespace ovicraft::cli {

sprites::SpriteFrames readSpriteFrames(const std::string& path, bytes::Bytes bytes) {
    const auto type = glyphs::spriteTypeOfPath(path);
    if (!type) throw Exception(path + ": not a C16, S16, SPR or photo album file");
    try {
        return sprites::readSpriteFrames(*type, bytes::ByteStreamReader::create(std::move(bytes)),
                                         sprites::SpriteBlack::Transparent);
    } catch (const Exception&) {
        rethrowWithPrefix(path + ": not a readable sprite file: ");
    }
}

bytes::Bytes readSpriteInputFile(const std::string& path) {
    // Only a C16 has its head judged; other types are read at once.
    if (glyphs::spriteTypeOfPath(path) != sprites::SpriteType::C16) return readInputFile(path);
    cliHost().scope().allowFile(path);
    auto head = cliHost().readHead(path, sprites::C16_HEAD_BYTES);
    const auto verdict = sprites::c16HeadProblem(head.bytes, head.size);
    // Judged against the file's real size, before the rest is read.
    if (verdict.problem) throw Exception(path + ": not a readable sprite file: " + *verdict.problem);
    // A small sprite was read whole with its head.
    if (head.bytes.size() == head.size) return std::move(head.bytes);
    return readInputFile(path);
}

void checkFrameNumber(const std::string& path, std::int32_t frame, std::size_t frameCount) {
    if (frame >= 0 && static_cast<std::size_t>(frame) < frameCount) return;
    const auto count = std::to_string(frameCount);
    // Frame 5 of 3 gives "the sprite has 3 frames (0 to 2)". With no frames the range is left out,
    // as 0 - 1 would wrap round.
    throw Exception(path + ": frame " + std::to_string(frame) + " is out of range; the sprite has " + count +
                    (frameCount == 1 ? " frame" : " frames") +
                    (frameCount == 0 ? "" : " (0 to " + std::to_string(frameCount - 1) + ")"));
}

}  // namespace ovicraft::cli
