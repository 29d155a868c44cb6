#include "text/hex_text.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ovicraft::text {
namespace {

// Leading zeros kept, both nibbles in order, every digit value reached in both cases.
TEST(HexOf, TwoDigitsPerByteInOrder) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        HexCase letters;
        const char* expected;
    };
    const Case cases[] = {
        {{}, HexCase::Lower, ""},
        {{0x00, 0x0a, 0xa0, 0xff}, HexCase::Lower, "000aa0ff"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, HexCase::Lower, "0123456789abcdef"},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, HexCase::Upper, "0123456789ABCDEF"},
        {{0x89, 0x50, 0x4e, 0x47}, HexCase::Upper, "89504E47"},
    };
    for (const auto& [bytes, letters, expected] : cases) {
        EXPECT_EQ(hexOf(bytes, letters), expected);
    }
}

// Padded to four digits, never cut beyond them.
TEST(CodePointName, UnicodeNotation) {
    EXPECT_EQ(codePointName(U'\0'), "U+0000");
    EXPECT_EQ(codePointName(U'\u00e9'), "U+00E9");
    EXPECT_EQ(codePointName(U'\U0001F600'), "U+1F600");
}

}  // namespace
}  // namespace ovicraft::text
