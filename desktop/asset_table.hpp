#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::desktop {

// One file of the page, Brotli-compressed, under the absolute path the page asks for.
struct Asset {
    std::string_view path;       // "/index.html"
    std::string_view mediaType;  // what a request for it is answered with
    std::span<const std::uint8_t> compressed;
    std::size_t size;            // of the file itself
};

struct CompressedIcon {
    int width;
    int height;
    std::span<const std::uint8_t> compressed;  // straight RGBA rows
    std::size_t size;
};

// The table compiled into the program (generated at build time from ui/).
std::span<const Asset> assetTable();
// The window's icons, smallest first.
std::span<const CompressedIcon> windowIconAssets();

// The asset under the path, or none.
const Asset* findAsset(std::string_view path);

// The file's bytes. Throws Exception when the entry does not decompress to its size.
bytes::Bytes decompressAsset(const Asset& asset);

struct WindowIcon {
    int width = 0;
    int height = 0;
    bytes::Bytes rgba;
};

// Throws Exception when an icon does not decompress to its size.
std::vector<WindowIcon> windowIcons();

}  // namespace ovicraft::desktop
