#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::tools {

// One file of the page under the absolute path the page asks for ("/index.html").
struct PackedAsset {
    std::string path;
    bytes::Bytes content;
};

// One of the window's icons as straight RGBA rows.
struct PackedIcon {
    int width = 0;
    int height = 0;
    bytes::Bytes rgba;
};

// The media type a request for the path is answered with, by its extension.
std::string_view mediaTypeOf(std::string_view path);

bytes::Bytes brotliCompress(bytes::ByteSpan data);

// The C++ source of the asset table: every asset Brotli-compressed, with its media type and
// size, and the window's icons in the order given.
std::string assetTableSource(const std::vector<PackedAsset>& assets, const std::vector<PackedIcon>& icons);

}  // namespace ovicraft::tools
