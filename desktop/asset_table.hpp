#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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
CompressedIcon windowIconAsset();

// The asset under the path, or none.
const Asset* findAsset(std::string_view path);

// The file's bytes. Throws Exception when the entry does not decompress to its size.
bytes::Bytes decompressAsset(const Asset& asset);

struct WindowIcon {
    int width = 0;
    int height = 0;
    bytes::Bytes rgba;
};

WindowIcon windowIcon();

}  // namespace ovicraft::desktop
