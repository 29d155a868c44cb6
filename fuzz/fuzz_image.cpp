// Picture decoding by leading bytes (PNG, BMP, JPEG, GIF). A few bytes may describe a large
// but valid picture that takes seconds to decode; a lower size limit than the program's keeps
// the fuzzer on the parsing paths, which do not depend on the limit.
#include <cstddef>
#include <cstdint>

#include "image/bytes_to_image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto image = ovicraft::image::bytesToImage({data, size}, std::int64_t{1} << 20);
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
            __builtin_trap();
        }
    } catch (const ovicraft::image::ImageException&) {
    }
    return 0;
}
