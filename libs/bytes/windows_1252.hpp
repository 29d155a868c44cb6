#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"

namespace ovicraft::bytes {

// Text of the game's files. Valid UTF-8 whose every character exists in Windows-1252 is
// kept as UTF-8 (names with accented letters stay readable); anything else is mapped
// byte by byte through the Windows-1252 table, undefined codes becoming U+FFFD.
std::string decodeToWindowsCP1252(ByteSpan bytes);

// One byte per UTF-16 code unit of the text: Windows-1252 where the character has a
// code there, 0xFD otherwise (each half of a surrogate pair too). The output length
// always equals the text's UTF-16 length.
Bytes encodeWindowsCP1252(std::string_view utf8);
void appendWindowsCP1252(Bytes& out, std::string_view utf8);

// The first character of the text that Windows-1252 cannot store, or nothing when it can store
// them all. Characters without a code, C1 controls (their bytes stand for other characters
// there) and U+FFFD count; an invalid UTF-8 sequence is reported as U+FFFD.
std::optional<char32_t> firstCharacterOutsideWindowsCP1252(std::string_view utf8);

// The text with every character that Windows-1252 cannot store (as above; each run of bytes
// that is not UTF-8 counts as one) replaced by `replacement`.
std::string replaceOutsideWindowsCP1252(std::string_view utf8, char replacement);

// The character Windows-1252 gives a byte (U+FFFD for the five undefined codes).
char32_t windows1252ToUnicode(std::uint8_t byte);

// Every byte as its Windows-1252 character, the five undefined codes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) as the C1 controls of the same number, as Windows itself reads them: text that
// encodeWindowsCP1252 turns back into exactly these bytes, whatever they were.
std::string decodeWindowsCP1252Exactly(ByteSpan bytes);

// As firstCharacterOutsideWindowsCP1252, except that the five C1 controls that
// decodeWindowsCP1252Exactly makes of the undefined codes count as stored (as those codes).
std::optional<char32_t> firstCharacterWithoutWindowsCP1252Byte(std::string_view utf8);

}  // namespace ovicraft::bytes
