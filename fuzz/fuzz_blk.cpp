// BLK background reading: header, tile directory and every tile; a background that reads is
// written back and must read as the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bytes/byte_source.hpp"
#include "errors/exception.hpp"
#include "sprites/blk_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovicraft;
    sprites::BlkBackground background;
    try {
        bytes::ByteSpanSource source(bytes::ByteSpan(data, size));
        background = sprites::readBlk(source);
    } catch (const Exception&) {
        return 0;
    }
    const auto written = sprites::blkFileOf(background.picture, background.layout.encoding);
    bytes::ByteSpanSource again(written);
    const auto reread = sprites::readBlk(again);
    if (reread.picture != background.picture || reread.layout != background.layout || !reread.warnings.empty()) {
        std::abort();
    }
    return 0;
}
