/*
 * Reaches a verdict on a C16 file by trying two growing heads before the whole file.
 */
#include "compile/c16_file_verdict.hpp"

namespace ovicraft::compile {

namespace {

constexpr std::size_t FIRST_HEAD_BYTES = 16 * 1024;

}  // namespace

sprites::C16HeadVerdict c16FileVerdict(vfs::FileSystem& fs, const std::string& path) {
    for (const auto headBytes : {FIRST_HEAD_BYTES, sprites::C16_HEAD_BYTES}) {
        const auto head = fs.readHead(path, headBytes);
        auto verdict = sprites::c16HeadProblem(head.bytes, head.size);
        // Once the head covers the file, the verdict stands even if it asks for more, as no
        // further bytes exist.
        if (!verdict.needsWholeFile || head.bytes.size() >= head.size) return verdict;
    }
    const auto whole = fs.readShared(path);
    return sprites::c16HeadProblem(*whole, whole->size());
}

}  // namespace ovicraft::compile
