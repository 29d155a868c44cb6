#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compile/compile_data.hpp"
#include "genetics/tests/genome_fixture.hpp"
#include "glyphs/bitmap_glyph.hpp"
#include "glyphs/glyph.hpp"
#include "image/rgba_image.hpp"
#include "project/project_file_system_holder.hpp"
#include "support/scoped_value.hpp"
#include "support/temp_host.hpp"
#include "text/string_util.hpp"
#include "vfs/vfs_switches.hpp"

namespace ovicraft::compile::testing {

inline bytes::Bytes bytesOf(std::string_view text) { return bytes::Bytes(text.begin(), text.end()); }

// A glyph picture of one colour, so that each glyph's sprite is told apart by its bytes.
inline glyphs::Glyph pictureGlyph(std::string name, image::Rgba colour) {
    auto picture = std::make_shared<image::RgbaImage>(8, 8, std::vector<image::Rgba>(64, colour));
    return glyphs::BitmapGlyph(std::move(name), std::move(picture), glyphs::GlyphOrigin::Manual);
}

// A breed project on disk ("p" below a temporary folder, granted as a chooser would), the
// built-in genome "cfe" with its companion in the host's resource folder, an output folder
// "out", and the application's project file system holder.
class EggProject : public ovicraft::testing::TempHost<> {
public:
    EggProject() {
        std::filesystem::create_directories(project);
        std::filesystem::create_directories(outFolder);
        host.scope().allowDirectory(project, true);
        host.scope().allowDirectory(outFolder, true);
        root.write("resources/genomes/cfe.gen", genetics::fixtures::hatchableGenome().bytes());
        root.write("resources/genomes/cfe.gno", companion);
    }

    // What a project file holds: for a ".c16" a one-line C16 whose pixel data is the name, for
    // a ".att" the name's character codes as points, else "bytes of NAME", so that
    // every file passes the check of its kind and is told apart by its bytes.
    static bytes::Bytes contentOf(std::string_view relative) {
        const auto named = "bytes of " + std::string(relative);
        const auto lower = text::toLowerAscii(std::string(relative));
        if (lower.ends_with(".c16")) {
            // One line as wide as the name, so that the name's bytes fit what such a frame may span.
            const auto width = static_cast<std::uint8_t>(named.size());
            auto c16 = bytes::Bytes{3, 0, 0, 0, 1, 0, 14, 0, 0, 0, width, 0, 1, 0};
            for (const char c : named) c16.push_back(static_cast<std::uint8_t>(c));
            return c16;
        }
        if (lower.ends_with(".att")) {
            // One point a line: a line holds at most six, and every line as many as the first.
            std::string numbers;
            for (std::size_t i = 0; i < named.size(); ++i) {
                numbers += std::to_string(static_cast<unsigned char>(named[i])) + (i % 2 == 0 ? " " : "\n");
            }
            if (named.size() % 2 != 0) numbers += "0\n";
            return bytesOf(numbers);
        }
        return bytesOf(named);
    }

    // A project file with the content of its name; its absolute path.
    std::string projectFile(std::string_view relative) const {
        return root.write("p/" + std::string(relative), contentOf(relative)).string();
    }

    static std::shared_ptr<AttFilesCache> attCache(std::vector<std::string> atts) {
        return std::make_shared<AttFilesCache>([atts] { return std::optional(atts); });
    }

    // The compile data of the worked example: egg Spotted Norn, slot (0, a), genus Norn, the
    // built-in cfe genome, automatic names, two sprites and one ATT file.
    CompileData example() const {
        return CompileData{
            .projectFolder = project,
            .name = "Spotted Norn",
            .breedSlot = {0, 'a'},
            .defaultGenomeFile = genome::GenomeFile(":norn.spotted.cfe.gen", "resource:genomes/cfe.gen"),
            .genomeGenus = 0,
            .maleGlyph = pictureGlyph(":spotted_norn_male_glyph", {200, 30, 30, 255}),
            .femaleGlyph = pictureGlyph(":spotted_norn_female_glyph", {30, 30, 200, 255}),
            .outputFile = output,
            .spriteFiles = {projectFile("a04a.c16"), projectFile("b04a.c16")},
            .attFiles = attCache({projectFile("Body Data/a04a.att")}),
        };
    }

    // As the application sets it at start-up: built-in "resource:" files are asked about too.
    ovicraft::testing::ScopedValue<std::atomic<bool>> relativePaths{vfs::VfsSwitches::pathsMustBeAbsolute, false};
    const std::string companion = "companion notes";
    std::string project = path("p");
    std::string outFolder = path("out");
    std::string output = path("out/egg.agents");
    std::shared_ptr<project::ProjectFileSystemHolder> holder = std::make_shared<project::ProjectFileSystemHolder>(host);
};

}  // namespace ovicraft::compile::testing
