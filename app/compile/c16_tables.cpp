/*
 * Fetches enough of a C16 file to cover its tables, handing back bytes rather than a verdict.
 */
#include "compile/c16_tables.hpp"

#include "sprites/c16_check.hpp"

namespace ovicraft::compile {

namespace {

constexpr std::size_t FIRST_HEAD_BYTES = 16 * 1024;

}  // namespace

vfs::FileHead readC16Tables(vfs::FileSystem& fs, const std::string& path) {
    for (const auto headBytes : {FIRST_HEAD_BYTES, sprites::C16_HEAD_BYTES}) {
        auto head = fs.readHead(path, headBytes);
        // The size test comes first, so a file of at most 16 KiB returns without being judged.
        if (head.bytes.size() >= head.size || !sprites::c16HeadProblem(head.bytes, head.size).needsWholeFile) {
            return head;
        }
    }
    const auto whole = fs.readShared(path);
    return {*whole, whole->size()};
}

}  // namespace ovicraft::compile
