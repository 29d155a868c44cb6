/*
 * Checks the table of page files and icons built into the program: findAsset looks a file up by
 * its path, decompressAsset gives its bytes and windowIcons the rendered window icon. Contents are
 * compared with the source folder named by the build, so that folder must exist at run time. Null
 * results are checked with ASSERT, which ends the test before the pointer is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/asset_table.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::desktop {
namespace {

namespace fs = std::filesystem;

// Every file of the page's source is served unchanged under its path, so a file added to ui/
// cannot be forgotten by the build; the modules of src/js are served joined, as one script.
TEST(AssetTable, ServesEveryPageFileUnchanged) {
    const fs::path ui = OVICRAFT_UI_DIR;
    std::vector<fs::path> files{ui / "index.html"};
    for (const auto& entry : fs::recursive_directory_iterator(ui / "src")) {
        // Only files directly in src/js are left out; one in a folder below it would have to be
        // served by itself.
        if (entry.is_regular_file() && entry.path().parent_path() != ui / "src" / "js") files.push_back(entry.path());
    }
    for (const auto& file : files) {
        // ui/src/css/style.css is looked up as /src/css/style.css, with forward slashes on every
        // platform.
        const auto path = "/" + fs::relative(file, ui).generic_string();
        const Asset* asset = findAsset(path);
        ASSERT_NE(asset, nullptr) << path;
        EXPECT_EQ(decompressAsset(*asset), testing::readFileBytes(file)) << path;
    }
}

// The last extension decides: ovicraft.js.map is JSON, not JavaScript. A name without an
// extension, such as gitkeep, gets the general binary type.
TEST(AssetTable, AnswersMediaTypesByExtension) {
    const struct {
        std::string_view path;
        std::string_view mediaType;
    } cases[] = {
        {"/index.html", "text/html"},
        {"/src/css/style.css", "text/css"},
        {"/src/ovicraft.js", "text/javascript"},
        {"/src/ovicraft.js.map", "application/json"},
        {"/src/images/loading.svg", "image/svg+xml"},
        {"/src/images/logo/logo.png", "image/png"},
        {"/src/assets/gitkeep", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        const Asset* asset = findAsset(c.path);
        ASSERT_NE(asset, nullptr) << c.path;
        EXPECT_EQ(asset->mediaType, c.mediaType) << c.path;
    }
}

// Asks for 51 paths: 11 icons and 5 logos at three scales each, and 3 of the logos at @4x as well.
TEST(AssetTable, HoldsThePngRenderingsOfEveryIconAndLogo) {
    const std::string icons[] = {"arrow_drop_down", "cancel", "check", "check_circle", "exclaim", "folder_open",
                                 "link",            "minus",  "plus",  "refresh",      "trash"};
    std::vector<std::string> paths;
    for (const auto& icon : icons) {
        for (const char* scale : {"", "@2x", "@3x"}) paths.push_back("/src/images/icons/" + icon + scale + ".png");
    }
    for (const char* logo : {"logo", "logo-egg-hollow", "logo-egg-only", "logo-egg-outlined", "logo-text"}) {
        for (const char* scale : {"", "@2x", "@3x"}) paths.push_back(std::string("/src/images/logo/") + logo + scale + ".png");
    }
    for (const char* logo : {"logo-egg-hollow", "logo-egg-only", "logo-egg-outlined"}) {
        paths.push_back(std::string("/src/images/logo/") + logo + "@4x.png");
    }
    const bytes::Bytes pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const auto& path : paths) {
        const Asset* asset = findAsset(path);
        ASSERT_NE(asset, nullptr) << path;
        const auto bytes = decompressAsset(*asset);
        // std::equal reads as many bytes as the signature has, so a shorter file must stop the
        // test here.
        ASSERT_GE(bytes.size(), pngSignature.size()) << path;
        EXPECT_TRUE(std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin())) << path;
    }
}

// Paths match exactly: the leading slash and the letter case count, and ".." is not resolved.
// Folders are not assets, nor are the single modules that were joined into the script.
TEST(AssetTable, KnowsNothingElse) {
    for (const char* path : {"/src/fonts/material-icons/material-icons.css", "index.html", "/", "",
                             "/../index.html", "/INDEX.HTML", "/src/js", "/src/js/main.js"}) {
        EXPECT_EQ(findAsset(path), nullptr) << path;
    }
}

TEST(AssetTable, CarriesTheWindowIconRenderedInEverySizeTheWindowUses) {
    // The braces take the macro as a list of sizes; windowIcons must return the icons in the same
    // order.
    const std::vector<int> sizes{OVICRAFT_WINDOW_ICON_SIZES};
    const auto icons = windowIcons();
    ASSERT_EQ(icons.size(), sizes.size());
    for (std::size_t n = 0; n < icons.size(); ++n) {
        const auto& icon = icons[n];
        SCOPED_TRACE(sizes[n]);
        EXPECT_EQ(icon.width, sizes[n]);
        EXPECT_EQ(icon.height, sizes[n]);
        ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(sizes[n] * sizes[n] * 4));
        // Drawn, not blank: some pixels are opaque and some transparent.
        bool opaque = false, transparent = false;
        // The fourth byte of each RGBA pixel is its alpha, so the indexes are 3, 7, 11 and so on.
        for (std::size_t k = 3; k < icon.rgba.size(); k += 4) {
            opaque = opaque || icon.rgba[k] == 255;
            transparent = transparent || icon.rgba[k] == 0;
        }
        EXPECT_TRUE(opaque);
        EXPECT_TRUE(transparent);
    }
}

}  // namespace
}  // namespace ovicraft::desktop
