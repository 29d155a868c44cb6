/*
 * Checks base64 encoding and decoding against fixed pairs, and that malformed or oversized text is
 * answered with nullopt.
 */
#include "bytes/base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovicraft::bytes {
namespace {

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64, RoundTripsEveryTailLengthAndEveryByteValue) {
    Bytes all;
    for (int value = 0; value < 256; ++value) all.push_back(static_cast<std::uint8_t>(value));
    // The texts cover both padding lengths and none; the last pair brings in the '/' digit.
    const std::vector<std::pair<Bytes, std::string>> cases{
        {{}, ""},
        {bytesOf("f"), "Zg=="},
        {bytesOf("fo"), "Zm8="},
        {bytesOf("foo"), "Zm9v"},
        {bytesOf("foob"), "Zm9vYg=="},
        {{0xFF, 0xFE, 0xFD}, "//79"},
    };
    for (const auto& [data, text] : cases) {
        EXPECT_EQ(encodeBase64(data), text);
        EXPECT_EQ(decodeBase64(text, 100), data) << text;
    }
    EXPECT_EQ(decodeBase64(encodeBase64(all), all.size()), all);
}

TEST(Base64, RefusesWhatIsNotPaddedBase64OrIsTooLarge) {
    // "Zh==" has good padding but non-zero spare bits: 'h' is 33, binary 100001, and only its top
    // two bits carry data. "Zg==" is the valid form.
    for (const auto& bad : std::vector<std::string>{"Zg", "Zg=", "Z===", "====", "Zg=a", "Zm9v!A==", "Zm 9", "Zh==", std::string("Zm\0v", 4)}) {
        EXPECT_EQ(decodeBase64(bad, 100), std::nullopt) << bad;
    }
    // The limit counts decoded bytes: four digits make three, so 2 refuses and 3 accepts.
    EXPECT_EQ(decodeBase64("Zm9v", 2), std::nullopt);
    EXPECT_EQ(decodeBase64("Zm9v", 3), bytesOf("foo"));
}

}  // namespace
}  // namespace ovicraft::bytes
