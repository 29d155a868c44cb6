#include <gtest/gtest.h>

#include <optional>

#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"

namespace ovicraft::bytes {
namespace {

TEST(Windows1252, Decoding) {
    struct Case {
        Bytes bytes;
        std::string text;
    };
    const Case cases[] = {
        {{0xE9}, "\u00e9"},                       // not UTF-8: byte table
        {{0xC3, 0xA9}, "\u00e9"},                 // UTF-8 whose character is in the table
        {{0x81}, "\ufffd"},                       // undefined code
        {{0x80, 0x8A, 0x9F}, "\u20ac\u0160\u0178"},
        {{0xE2, 0x82, 0xAC}, "\u20ac"},           // UTF-8 euro sign: in the table
        {{0xC4, 0x80}, "\u00c4\u20ac"},           // UTF-8 U+0100 is not in the table
        {{'a', 'b'}, "ab"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeToWindowsCP1252(c.bytes), c.text);
    for (const std::uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(windows1252ToUnicode(undefined), REPLACEMENT_CHARACTER);
    }
}

TEST(Windows1252, EncodingIsOneBytePerUtf16Unit) {
    struct Case {
        std::string text;
        Bytes bytes;
    };
    const Case cases[] = {
        {"\u00e9\u20ac", {0xE9, 0x80}},
        {"\u0100", {0xFD}},
        {"\u00ff", {0xFF}},
        {"\ufffd", {0xFD}},
        {"\U0001F600", {0xFD, 0xFD}},
        {"\xff", {0xFD}},  // an invalid UTF-8 byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeWindowsCP1252(c.text), c.bytes);
        EXPECT_EQ(utf16Length(c.text), c.bytes.size());
    }
}

TEST(Windows1252, EveryDefinedCharacterRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (windows1252ToUnicode(byte) == REPLACEMENT_CHARACTER) continue;
        const auto text = decodeToWindowsCP1252(Bytes{byte});
        EXPECT_EQ(encodeWindowsCP1252(text), Bytes{byte}) << b;
    }
}

// Names and values read from a file must come back as the same bytes, the undefined codes
// and UTF-8-looking runs included (the lenient decoding reads C3 A9 as one character).
TEST(Windows1252, ExactDecodingGivesBackEveryByte) {
    Bytes all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    const auto text = decodeWindowsCP1252Exactly(all);
    EXPECT_EQ(encodeWindowsCP1252(text), all);
    EXPECT_EQ(firstCharacterWithoutWindowsCP1252Byte(text), std::nullopt);
    EXPECT_EQ(decodeWindowsCP1252Exactly(Bytes{0xC3, 0xA9, 0x81}), "\u00c3\u00a9\u0081");
    EXPECT_EQ(firstCharacterWithoutWindowsCP1252Byte("a\u0085b"), 0x85);  // its byte is "…"
    EXPECT_EQ(firstCharacterWithoutWindowsCP1252Byte("\u0100"), 0x100);
}

TEST(Windows1252, FindsTheFirstCharacterTheCodePageCannotStore) {
    const struct {
        std::string text;
        std::optional<char32_t> outside;
    } cases[] = {
        {"Spotted Norn", std::nullopt},
        {"\u00dcber \u20ac\u0160\u00fd", std::nullopt},   // every one has a code, ý (0xFD) too
        {"\u041f\u044f\u0442", 0x041F},                  // Cyrillic
        {"Norn \U0001F600", 0x1F600},                      // beyond the basic plane
        {"a\u0085b", 0x85},                                // a C1 control: its byte stands for "…"
        {"a\ufffd", 0xFFFD},
        {"a\xC3", 0xFFFD},                                 // not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(firstCharacterOutsideWindowsCP1252(c.text), c.outside) << c.text;
    EXPECT_EQ(replaceOutsideWindowsCP1252("\u041f\u044f Norn \u00fc\U0001F600\xC3\xC3", '_'), "__ Norn \u00fc___");
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
    EXPECT_EQ(utf8Lossy(Bytes{'a', 0xE2, 0x82, 'b'}), "a\ufffd" "b");
    EXPECT_EQ(utf8Lossy(Bytes{0xED, 0xA0, 0x80}), "\ufffd\ufffd\ufffd");  // a surrogate is not UTF-8
    EXPECT_EQ(utf8Lossy(Bytes{0xF0, 0x9F, 0x98, 0x80}), "\U0001F600");
    EXPECT_EQ(utf8Lossy(Bytes{0xC0, 0xAF}), "\ufffd\ufffd");
}

}  // namespace
}  // namespace ovicraft::bytes
