/*
 * Finds the page's files by exact path and unpacks them, like the window icons, through one Brotli
 * helper that insists on the recorded size.
 */
#include "desktop/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include "errors/exception.hpp"

namespace ovicraft::desktop {

namespace {

bytes::Bytes decompress(std::span<const std::uint8_t> compressed, std::size_t size, std::string_view what) {
    bytes::Bytes out(size);
    std::size_t decoded = size;
    const auto result = BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded, out.data());
    // `decoded` goes in as the room in `out` and comes back as the bytes written: a longer stream
    // fails in the result, a shorter one in the comparison.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) {
        throw Exception("The asset " + std::string(what) + " is damaged in the program");
    }
    return out;
}

}  // namespace

const Asset* findAsset(std::string_view path) {
    const auto table = assetTable();
    const auto found = std::ranges::find(table, path, &Asset::path);
    return found == table.end() ? nullptr : &*found;
}

bytes::Bytes decompressAsset(const Asset& asset) { return decompress(asset.compressed, asset.size, asset.path); }

std::vector<WindowIcon> windowIcons() {
    std::vector<WindowIcon> icons;
    for (const auto& icon : windowIconAssets()) {
        icons.push_back({icon.width, icon.height, decompress(icon.compressed, icon.size, "window icon")});
    }
    return icons;
}

}  // namespace ovicraft::desktop
