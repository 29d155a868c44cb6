// asset_packer OUTPUT.cpp [--icon ICON.png]... ASSET_PATH=FILE...
// Writes the asset table of the page's files and the window's icons (PNGs decoded to RGBA here,
// so the program carries the pixels and no decoder is needed to show them).
#include <fstream>
#include <iostream>
#include <iterator>

#include "asset_packer/asset_packer.hpp"
#include "build_output/build_output.hpp"
#include "errors/exception.hpp"
#include "image/image_codec.hpp"

namespace {

ovicraft::bytes::Bytes readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ovicraft::Exception("Cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Flattens the pixels in their order to r, g, b, a bytes, so a 2 by 1 image gives 8 bytes and the
// size needs no separate field beside width and height.
ovicraft::tools::PackedIcon iconFrom(const std::string& pngPath) {
    const auto image = ovicraft::image::decodeImage(ovicraft::image::ImageFormat::PNG, readWhole(pngPath));
    ovicraft::tools::PackedIcon icon{image.width, image.height, {}};
    icon.rgba.reserve(image.pixels.size() * 4);
    for (const auto& pixel : image.pixels) icon.rgba.insert(icon.rgba.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: asset_packer OUTPUT.cpp [--icon ICON.png]... ASSET_PATH=FILE...\n";
        return 2;
    }
    try {
        std::vector<ovicraft::tools::PackedIcon> icons;
        // The arguments proper start at 2, after the program name and the output path. Icons are
        // taken only while they lead: for "out.cpp --icon a.png /x=f", k goes from 2 to 4 and the
        // asset loop starts there. A later "--icon", or one with no file after it, falls to that
        // loop and is refused for its missing "/".
        int k = 2;
        for (; k + 1 < argc && std::string(argv[k]) == "--icon"; k += 2) icons.push_back(iconFrom(argv[k + 1]));
        std::vector<ovicraft::tools::PackedAsset> assets;
        for (; k < argc; ++k) {
            const std::string argument = argv[k];
            // The first "=" splits, so "/a=b=c" is the asset "/a" from the file "b=c": a file name
            // may hold "=", an asset path may not.
            const auto split = argument.find('=');
            if (split == std::string::npos || !argument.starts_with('/')) {
                std::cerr << "asset_packer: expected ASSET_PATH=FILE, got " << argument << '\n';
                return 2;
            }
            assets.push_back({argument.substr(0, split), readWhole(argument.substr(split + 1))});
        }
        // Reached only when every input has been read, so a bad argument or unreadable file leaves
        // an earlier output alone.
        const auto source = ovicraft::tools::assetTableSource(assets, icons);
        ovicraft::tools::writeBuildOutput(argv[1], source);
    } catch (const std::exception& error) {
        std::cerr << "asset_packer: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
