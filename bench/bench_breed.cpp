// bench_breed OUT_DIR: writes a full breed slot for the compile benchmark (genus 0, breed "b":
// sprites of parts a to q for both genders and ages 0 to 6, 16 frames of 100 x 100 each, and
// the body data of parts a to n) into OUT_DIR, which must be missing or empty. Prints the
// number of files and the sprites' total size.
//
// Frames are filled ellipses of per-pixel varied colours: C16 stores opaque pixels literally,
// so the slot weighs what real sprites of that size weigh (well over 20 MiB in all).

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "image/rgba_image.hpp"
#include "sample_breed/folder_tool.hpp"
#include "sample_breed/sample_breed.hpp"
#include "sample_breed/sample_drawing.hpp"
#include "sprites/c16_compiler.hpp"

namespace {

namespace fs = std::filesystem;
using ovicraft::image::Rgba;
using ovicraft::image::RgbaImage;
using ovicraft::sample_breed::AGE_COUNT;
using ovicraft::sample_breed::ATT_FOLDER;
using ovicraft::sample_breed::FIRST_PART;
using ovicraft::sample_breed::FRAME_COUNT;
using ovicraft::sample_breed::LAST_ATT_PART;
using ovicraft::sample_breed::LAST_PART;
using ovicraft::sample_breed::ToolFailure;

constexpr char BREED = 'b';
constexpr std::int32_t FRAME_SIZE = 100;

// gender 1 male, 2 female; genus 0, so the genus-and-gender digit is 0 or 4.
std::string fileStem(char part, std::int32_t gender, std::int32_t age) {
    return {part, static_cast<char>('0' + (gender - 1) * 4), static_cast<char>('0' + age), BREED};
}

// A cheap deterministic hash, so every run writes the same bytes.
std::uint32_t mixBits(std::uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

std::uint8_t varied(std::int32_t base, std::uint32_t noise) {
    // Kept well above black, which C16 writes as transparent.
    const std::int32_t value = base + static_cast<std::int32_t>(noise % 49) - 24;
    return static_cast<std::uint8_t>(std::clamp(value, 32, 255));
}

RgbaImage frameImage(char part, std::int32_t gender, std::int32_t age, std::int32_t frame) {
    const auto partIndex = static_cast<std::int32_t>(part - FIRST_PART);
    RgbaImage image(FRAME_SIZE, FRAME_SIZE);
    // Radii near 35 cover about 38% of the frame; they differ a little from part to part.
    const double radiusX = 32 + (partIndex % 3) * 3;
    const double radiusY = 36 - (partIndex % 3) * 2;
    const Rgba marker{255, 255, 255, 255};
    ovicraft::sample_breed::fillEllipse(image, FRAME_SIZE / 2.0, FRAME_SIZE / 2.0, radiusX, radiusY, marker);

    const auto fileIndex = (partIndex * 2 + gender) * AGE_COUNT + age;
    const std::uint32_t seed = mixBits(static_cast<std::uint32_t>(fileIndex * 64 + frame));
    const std::int32_t baseR = 60 + static_cast<std::int32_t>(seed % 140);
    const std::int32_t baseG = 60 + static_cast<std::int32_t>((seed >> 8) % 140);
    const std::int32_t baseB = 60 + static_cast<std::int32_t>((seed >> 16) % 140);
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            Rgba& pixel = image.at(x, y);
            if (pixel.a == 0) continue;
            const std::uint32_t noise = mixBits(seed ^ static_cast<std::uint32_t>(y * FRAME_SIZE + x));
            // A soft gradient across the part under the noise, as shading would give.
            const std::int32_t gradient = (x - y) / 4;
            pixel = {varied(baseR + gradient, noise), varied(baseG - gradient, noise >> 8),
                     varied(baseB + gradient / 2, noise >> 16), 255};
        }
    }
    return image;
}

ovicraft::bytes::Bytes partSprite(char part, std::int32_t gender, std::int32_t age) {
    std::vector<RgbaImage> frames;
    frames.reserve(FRAME_COUNT);
    for (std::int32_t frame = 0; frame < FRAME_COUNT; ++frame) frames.push_back(frameImage(part, gender, age, frame));
    return ovicraft::sprites::C16Compiler().compileSpriteFromLoadedImages(frames,
                                                                         ovicraft::sprites::SpriteBlack::Transparent);
}

// A fresh folder only: the benchmark writes into a new temporary folder, and nothing of a
// user's is ever overwritten.
void prepareFolder(const fs::path& folder) {
    ovicraft::sample_breed::prepareProjectFolder(folder, [&] {
        std::error_code error;
        const bool empty = fs::is_empty(folder, error);
        if (error) throw ToolFailure{"cannot read the folder " + folder.string() + ": " + error.message()};
        if (!empty) throw ToolFailure{folder.string() + " is not empty; choose a missing or empty folder"};
    });
}

// A new file only: the folder was empty, so anything already there is not ours.
void writeFile(const fs::path& file, const char* data, std::size_t size) {
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::not_found) {
        throw ToolFailure{file.string() + " appeared while the slot was being written"};
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    out.close();
    if (!out) throw ToolFailure{"cannot write " + file.string()};
}

int run(const fs::path& folder) {
    prepareFolder(folder);
    std::uintmax_t spriteBytes = 0;
    std::int32_t sprites = 0;
    std::int32_t atts = 0;
    for (char part = FIRST_PART; part <= LAST_PART; ++part) {
        for (std::int32_t gender = 1; gender <= 2; ++gender) {
            for (std::int32_t age = 0; age < AGE_COUNT; ++age) {
                const std::string stem = fileStem(part, gender, age);
                const auto sprite = partSprite(part, gender, age);
                writeFile(folder / (stem + ".c16"), reinterpret_cast<const char*>(sprite.data()), sprite.size());
                spriteBytes += sprite.size();
                ++sprites;
                if (part > LAST_ATT_PART) continue;
                const std::string att = ovicraft::sample_breed::partAtt(part, gender, age);
                writeFile(folder / ATT_FOLDER / (stem + ".att"), att.data(), att.size());
                ++atts;
            }
        }
    }
    std::cout << "bench_breed: " << sprites << " sprites (" << spriteBytes << " bytes, "
              << std::fixed << std::setprecision(1) << static_cast<double>(spriteBytes) / (1024 * 1024) << " MiB) and "
              << atts << " body-data files in " << folder.string() << "\n";
    return std::cout.flush() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return ovicraft::sample_breed::runFolderTool(
        argc, argv, "bench_breed",
        "Writes a full breed slot for the compile benchmark (genus 0, breed b: sprites of "
        "parts a to q,\n16 frames of 100 x 100, and their body data) into OUT_DIR, which must be "
        "missing or empty.\n",
        "the slot", run);
}
