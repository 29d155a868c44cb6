/*
 * Turns the bytes of a C1 COB into a C1Cob by taking its fields one after another from a single
 * CobFields. Each read moves that cursor on, so the order of the calls is the file's layout and a
 * read cannot be moved or left out. Both script counts come before the scripts themselves, and the
 * picture stands between the scripts and the name. Contradictions in the data throw, while
 * oddities that leave the layout readable become warnings.
 */
#include "cob/c1_cob_reader.hpp"

#include "cob/cob_exception.hpp"
#include "cob/cob_fields.hpp"
#include "cob/cob_limits.hpp"

namespace ovicraft::cob {

namespace {

constexpr std::uint8_t LONGER_LENGTH_FOLLOWS_8 = 0xFF;
constexpr std::uint16_t LONGER_LENGTH_FOLLOWS_16 = 0xFFFF;

// A length of one byte; 255 says a 16-bit length follows, and 65535 there a 32-bit one.
std::string readString(CobFields& fields, const std::string& what) {
    // A text of 254 bytes has a one-byte length, but one of 255 needs the 16-bit form, since 255
    // is taken as the marker; 65535 likewise needs the 32-bit form. A short length in a longer
    // form is accepted too.
    std::uint64_t length = fields.u8("the length of " + what);
    if (length == LONGER_LENGTH_FOLLOWS_8) {
        length = fields.u16("the 16-bit length of " + what);
        if (length == LONGER_LENGTH_FOLLOWS_16) length = fields.u32("the 32-bit length of " + what);
    }
    const auto text = fields.bytes(length, what);
    return std::string(text.begin(), text.end());
}

std::vector<std::string> readScripts(CobFields& fields, std::uint16_t count, const std::string& kind) {
    std::vector<std::string> scripts;
    scripts.reserve(count);
    // k is wider than count on purpose: a 16-bit k would wrap from 65535 to 0 and never pass a
    // count of 65535.
    for (std::uint32_t k = 1; k <= count; ++k) scripts.push_back(readString(fields, kind + " " + std::to_string(k)));
    return scripts;
}

C1Picture readPicture(CobFields& fields) {
    C1Picture picture;
    const auto widthAt = fields.offset();
    picture.width = fields.u32("the picture width");
    picture.height = fields.u32("the picture height");
    // Two sides within their limit can still multiply to 65535 * 65535 = 4294836225 pixels, so the
    // area has its own limit, tested before any pixels are read.
    if (picture.width > MAX_C1_PICTURE_SIDE || picture.height > MAX_C1_PICTURE_SIDE ||
        std::uint64_t{picture.width} * picture.height > MAX_COB_PICTURE_PIXELS) {
        throw CobException("the picture at byte " + std::to_string(widthAt) + " is " + std::to_string(picture.width) +
                           " by " + std::to_string(picture.height) + " pixels; a C1 picture has sides of at most " +
                           std::to_string(MAX_C1_PICTURE_SIDE) + " and at most " +
                           std::to_string(MAX_COB_PICTURE_PIXELS) + " pixels");
    }
    const auto fieldAt = fields.offset();
    picture.widthField = fields.u16("the second picture width");
    if (picture.widthField != 0 && picture.widthField != picture.width) {
        throw CobException("the second picture width at byte " + std::to_string(fieldAt) + " is " +
                           std::to_string(picture.widthField) + ", neither 0 nor the width " +
                           std::to_string(picture.width));
    }
    // An empty picture has no pixel bytes, so the name follows the second width directly.
    if (picture.width == 0 || picture.height == 0) return picture;
    const auto stored = fields.bytes(std::uint64_t{picture.width} * picture.height, "the picture's pixels");
    picture.pixels.reserve(stored.size());
    // Copies the last stored row first to turn the picture upright. With width 2 and height 3 the
    // rows start at bytes 4, 2 and 0. The test comes before the decrement because row is unsigned
    // and would never be below 0.
    for (auto row = picture.height; row-- > 0;) {
        const auto line = stored.subspan(std::size_t{row} * picture.width, picture.width);
        picture.pixels.insert(picture.pixels.end(), line.begin(), line.end());
    }
    return picture;
}

}  // namespace

C1Cob readC1Cob(bytes::ByteSpan file) {
    CobFields fields(file, 0, "the file");
    const auto version = fields.u16("the version");
    if (version != 1) throw CobException("not a C1 COB: its version is " + std::to_string(version) + ", not 1");
    C1Cob cob;
    cob.quantityAvailable = fields.u16("the quantity available");
    cob.expiryMonth = fields.u32("the expiry month");
    cob.expiryDay = fields.u32("the expiry day");
    cob.expiryYear = fields.u32("the expiry year");
    // Each script is at least its length byte.
    const auto objectCount = fields.count("the object-script count", 1);
    const auto installCount = fields.count("the install-script count", 1);
    cob.quantityUsed = fields.u16("the quantity used");
    const auto sprinkleAt = fields.offset();
    cob.sprinkle = fields.u16("the sprinkle flag");
    if (cob.sprinkle > 1) {
        cob.warnings.push_back("the sprinkle flag at byte " + std::to_string(sprinkleAt) + " is " +
                               std::to_string(cob.sprinkle) + ", not 0 or 1");
    }
    cob.objectScripts = readScripts(fields, objectCount, "object script");
    cob.installScripts = readScripts(fields, installCount, "install script");
    cob.picture = readPicture(fields);
    cob.name = readString(fields, "the name");
    // Leaves the description absent, which differs from a stored description of length 0, read as
    // an empty string.
    if (fields.remaining() == 0) return cob;
    cob.description = readString(fields, "the description");
    if (fields.remaining() != 0) {
        cob.warnings.push_back(std::to_string(fields.remaining()) + " bytes at byte " +
                               std::to_string(fields.offset()) + " follow the description");
    }
    return cob;
}

}  // namespace ovicraft::cob
