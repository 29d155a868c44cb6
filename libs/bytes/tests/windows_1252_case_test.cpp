#include <gtest/gtest.h>

#include "bytes/windows_1252.hpp"
#include "bytes/windows_1252_case.hpp"

namespace ovicraft::bytes {
namespace {

TEST(Windows1252Case, EveryCapitalOfTheCodePageHasItsSmallLetterAndNothingElseChanges) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto code = static_cast<std::uint8_t>(byte);
        const auto lower = lowerCaseWindowsCP1252(code);
        const bool capital = (byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) ||
                             byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9F;
        if (!capital) {
            EXPECT_EQ(lower, code) << byte;
            continue;
        }
        EXPECT_NE(lower, code) << byte;
        // The bytes and the UTF-8 text agree on which letter is the small one.
        std::string capitalText;
        std::string smallText;
        capitalText = decodeToWindowsCP1252(Bytes{code});
        smallText = decodeToWindowsCP1252(Bytes{lower});
        EXPECT_EQ(toLowerWindowsCP1252(capitalText), smallText) << byte;
        EXPECT_EQ(lowerCaseWindowsCP1252(lower), lower) << "a small letter stays: " << byte;
    }
}

TEST(Windows1252Case, TextKeepsWhatTheCodePageDoesNotCaseAndBytesThatAreNotUtf8) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"\xC3\x9C" "BER Norn", "\xC3\xBC" "ber norn"},           // Ü
        {"\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF"},  // ŠŒŽŸ
        {"\xC3\x97\xC3\x9F", "\xC3\x97\xC3\x9F"},                  // × and ß have no other case here
        {"\xD0\x9F\xC4\x80", "\xD0\x9F\xC4\x80"},                  // П and Ā are not in the code page
        {"A\xFF" "B\xC3", "a\xFF" "b\xC3"},                        // stray bytes kept
    };
    for (const auto& c : cases) EXPECT_EQ(toLowerWindowsCP1252(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace ovicraft::bytes
