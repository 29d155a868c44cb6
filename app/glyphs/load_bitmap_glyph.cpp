#include "glyphs/load_bitmap_glyph.hpp"

#include "errors/failure_text.hpp"
#include "image/bytes_to_image.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::glyphs {

namespace {

// Why a picture cannot be a glyph, in words for the author who picked it.
std::string pictureFailureText(const std::exception& failure, const std::optional<bytes::Bytes>& bytes) {
    if (bytes && !image::hasPictureHeader(*bytes)) return "it is not a PNG, BMP, JPEG or GIF picture";
    auto reason = rootCauseMessage(failure);
    return text::isBlank(reason) ? "it could not be read" : reason;
}

}  // namespace

std::optional<BitmapGlyph> loadBitmapGlyph(const std::string& file, std::string filename, const ReadFile& readFile) {
    if (!readFile) return std::nullopt;
    std::optional<bytes::Bytes> bytes;
    try {
        bytes = readFile(file);
        if (!bytes) return std::nullopt;
        auto image = std::make_shared<const image::RgbaImage>(image::bytesToImage(*bytes));
        return BitmapGlyph(std::move(filename), std::move(image), GlyphOrigin::Manual, file);
    } catch (const CancelledException&) {
        throw;
    } catch (const std::exception& e) {
        // The whole story for the log; one line the author can act on for the window.
        log::Log::eWith(log::LOG_CONSOLE, "Failed to load image at " + file + "; " + exceptionTypeName(e) + ":" +
                                              e.what() + "\n" + causeTrace(e));
        const auto name = paths::PathUtil::getLastPathComponent(file).value_or(file);
        log::Log::e("Cannot use " + name + " as a glyph: " + pictureFailureText(e, bytes));
        return std::nullopt;
    }
}

}  // namespace ovicraft::glyphs
