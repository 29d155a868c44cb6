// bench_preview_floor LIST: the floor of the preview benchmark. LIST holds one drawn frame a
// line, "FRAME<TAB>SPRITE_PATH", as `ovicraft preview --sheet --json` reports them. Reads each
// sprite once, decodes each listed frame once with the reader the preview uses, and copies its
// pixels once for every time it is listed: the work of drawing without placing anything.
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bytes/byte_stream_reader.hpp"
#include "image/rgba_image.hpp"
#include "sprites/sprite_reader.hpp"

namespace {

using ovicraft::image::Rgba;

ovicraft::bytes::Bytes readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + path);
    ovicraft::bytes::Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw std::runtime_error("cannot read " + path);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bench_preview_floor LIST\n";
        return 2;
    }
    try {
        std::ifstream list(argv[1]);
        if (!list) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::map<std::string, ovicraft::sprites::SpriteFrames> sprites;
        std::map<std::pair<std::string, std::size_t>, std::shared_ptr<const ovicraft::image::RgbaImage>> decoded;
        std::vector<Rgba> canvas;
        std::uint64_t copied = 0;
        std::string line;
        while (std::getline(list, line)) {
            const auto tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const auto frame = static_cast<std::size_t>(std::stoul(line.substr(0, tab)));
            const auto path = line.substr(tab + 1);
            auto found = sprites.find(path);
            if (found == sprites.end()) {
                auto frames = ovicraft::sprites::readSpriteFrames(
                    ovicraft::sprites::SpriteType::C16, ovicraft::bytes::ByteStreamReader::create(readWhole(path)),
                    ovicraft::sprites::SpriteBlack::Transparent);
                found = sprites.emplace(path, std::move(frames)).first;
            }
            auto& picture = decoded[{path, frame}];
            if (!picture) picture = found->second.at(frame)->image();
            canvas.assign(picture->pixels.begin(), picture->pixels.end());
            copied += canvas.size();
        }
        std::cout << decoded.size() << " frames decoded, " << copied << " pixels copied\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bench_preview_floor: " << e.what() << '\n';
        return 1;
    }
}
