#include "glyphs/load_bitmap_glyph.hpp"

#include "errors/failure_text.hpp"
#include "image/bytes_to_image.hpp"
#include "log/log.hpp"

namespace ovicraft::glyphs {

std::optional<BitmapGlyph> loadBitmapGlyph(const std::string& file, std::string filename, const ReadFile& readFile) {
    if (!readFile) return std::nullopt;
    try {
        const auto bytes = readFile(file);
        if (!bytes) return std::nullopt;
        auto image = std::make_shared<const image::RgbaImage>(image::bytesToImage(*bytes));
        return BitmapGlyph(std::move(filename), std::move(image), GlyphOrigin::Manual, file);
    } catch (const CancelledException&) {
        throw;
    } catch (const std::exception& e) {
        log::Log::e("Failed to load image at " + file + "; " + exceptionTypeName(e) + ":" + e.what() + "\n" +
                    causeTrace(e));
        return std::nullopt;
    }
}

}  // namespace ovicraft::glyphs
