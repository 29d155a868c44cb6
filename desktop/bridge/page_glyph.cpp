/*
 * Translates glyphs between the core's types and the JSON the page works with, and builds what the
 * page needs to preview them. Sprites travel as a path and a frame number, bitmaps as an id that
 * stands for a loaded picture. On the way back the glyphs already in the state are searched, so a
 * sprite's frame list can be reused and a bitmap regains the source file its JSON does not carry.
 */
#include "desktop/bridge/page_glyph.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "bytes/base64.hpp"
#include "desktop/bridge/message_fields.hpp"
#include "glyphs/resampling.hpp"
#include "image/image_codec.hpp"
#include "state/overloaded.hpp"

namespace ovicraft::desktop {

namespace {

using nlohmann::json;

glyphs::GlyphOrigin originOf(bool manual) {
    return manual ? glyphs::GlyphOrigin::Manual : glyphs::GlyphOrigin::Automatic;
}

// The frame list of a state glyph over the same sprite: one read per sprite.
std::shared_ptr<glyphs::SpriteGlyph::FramesCache> sharedFrames(const state::DedurState* state,
                                                               const std::string& path) {
    if (state == nullptr) return nullptr;
    for (const auto* glyph : {&state->maleGlyph, &state->femaleGlyph}) {
        if (!*glyph) continue;
        const auto* sprite = std::get_if<glyphs::SpriteGlyph>(&**glyph);
        // A sprite without a frame list is passed over, so the female glyph can still supply one
        // when the male glyph has none.
        if (sprite != nullptr && sprite->sourceSprite() == path && sprite->frames()) return sprite->frames();
    }
    return nullptr;
}

// The file a picture the state holds was read from: the page names the picture by its id alone.
std::string pictureFile(const state::DedurState* state, const glyphs::ImageRef& picture) {
    if (state == nullptr) return {};
    for (const auto* glyph : {&state->maleGlyph, &state->femaleGlyph}) {
        if (!*glyph) continue;
        const auto* bitmap = std::get_if<glyphs::BitmapGlyph>(&**glyph);
        if (bitmap != nullptr && bitmap->bitmap32() == picture) return bitmap->sourceFile();
    }
    return {};
}

// The preview box is 60 pixels wide: a picture far larger (a camera photo picked as a glyph)
// is shown scaled down, so the page is not handed tens of megabytes for it.
image::RgbaImage previewOf(const image::RgbaImage& picture) {
    const auto side = std::max(picture.width, picture.height);
    if (side <= PREVIEW_MAX_SIDE) return picture;
    const auto scaled = [side](std::int32_t length) {
        // With a limit of 100, a 400 by 300 picture would become 100 by 75, and a 400 by 1 picture
        // would get height 0, which max raises to 1. The product is 64-bit so that a long side
        // times the limit does not overflow 32 bits.
        return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{length} * PREVIEW_MAX_SIDE / side));
    };
    return glyphs::nearestNeighbour(picture, scaled(picture.width), scaled(picture.height));
}

}  // namespace

json glyphToJson(const glyphs::Glyph& glyph, GlyphImages& images) {
    return std::visit(state::Overloaded{
                          [](const glyphs::SpriteGlyph& sprite) {
                              return json{{"kind", "sprite"},
                                          {"filename", sprite.filename()},
                                          {"manual", sprite.manual()},
                                          {"path", sprite.sourceSprite()},
                                          {"frame", sprite.frame()}};
                          },
                          [&images](const glyphs::BitmapGlyph& bitmap) {
                              // Without an id the image is null, and glyphFromJson refuses such
                              // JSON because it needs a string there.
                              const auto id = images.idOf(bitmap.bitmap32());
                              return json{{"kind", "bitmap"},
                                          {"filename", bitmap.filename()},
                                          {"manual", bitmap.manual()},
                                          {"image", id ? json(*id) : json(nullptr)}};
                          },
                      },
                      glyph);
}

glyphs::Glyph glyphFromJson(const json& glyph, const std::string& command, const GlyphSources& sources) {
    const MessageFields fields(glyph, command + " glyph");
    const auto kind = fields.string("kind");
    if (kind != "sprite" && kind != "bitmap") fields.refuse("kind", "\"sprite\" or \"bitmap\"");
    auto filename = fields.string("filename");
    const auto origin = originOf(fields.boolean("manual"));
    if (kind == "sprite") {
        auto path = fields.path("path");
        // The whole 32-bit range is let through, negatives included; the bounds only keep the cast
        // from changing the number.
        const auto frame = static_cast<std::int32_t>(fields.integer(
            "frame", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        auto frames = sharedFrames(sources.state, path);
        // Reads through the given file source only when no glyph in the state can share its
        // frames. Both uses of path come before it is moved into the glyph.
        if (!frames) frames = glyphs::SpriteGlyph::getFrames(path, sources.readFile);
        return glyphs::SpriteGlyph(std::move(filename), std::move(path), frame, std::move(frames), origin);
    }
    auto picture = sources.images.find(fields.string("image"));
    if (!picture) throw MalformedMessage(command + ": the glyph's picture is no longer loaded");
    // Looked up while picture still holds its value, as the next line moves it away. Empty when no
    // glyph in the state holds this picture.
    auto file = pictureFile(sources.state, picture);
    return glyphs::BitmapGlyph(std::move(filename), std::move(picture), origin, std::move(file));
}

json glyphPreviewJson(const glyphs::Glyph& glyph) {
    json image = nullptr;
    if (const auto bitmap = glyphs::getBitmap32(glyph); bitmap && *bitmap) {
        image = "data:image/png;base64," + bytes::encodeBase64(image::encodePng(previewOf(**bitmap)));
    }
    json frames = nullptr;
    if (const auto* sprite = std::get_if<glyphs::SpriteGlyph>(&glyph); sprite != nullptr && sprite->frames()) {
        // A list that cannot be had leaves frames null, which the page can tell from the 0 of an
        // empty list.
        if (const auto list = sprite->frames()->getData()) frames = list->size();
    }
    return json{{"image", std::move(image)}, {"frames", std::move(frames)}};
}

// Replaces a glyph with the equal one from the state, trying male before female; with no state or
// no match the argument itself comes back.
glyphs::Glyph stateGlyphOr(const state::DedurState* state, glyphs::Glyph glyph) {
    if (state == nullptr) return glyph;
    for (const auto* held : {&state->maleGlyph, &state->femaleGlyph}) {
        if (*held && **held == glyph) return **held;
    }
    return glyph;
}

}  // namespace ovicraft::desktop
