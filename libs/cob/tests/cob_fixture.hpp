#pragma once

#include <cstdint>
#include <string_view>

#include "bytes/bytes.hpp"
#include "cob/c1_cob.hpp"
#include "cob/c2_cob.hpp"

// COB bytes built field by field for the tests of cob and of its callers.
namespace ovicraft::cob::fixtures {

using bytes::Bytes;

Bytes operator+(Bytes a, const Bytes& b);
Bytes text(std::string_view s);
Bytes u8(std::uint8_t value);
Bytes u16(std::uint16_t value);
Bytes u32(std::uint32_t value);
// `s` NUL-terminated, as C2 stores texts.
Bytes nulText(std::string_view s);
// A C1 string: a one-byte length, or 255 and a 16-bit one, or 255, 65535 and a 32-bit one.
Bytes c1String(std::string_view s);

// The whole C1 layout of `cob` (its picture's rows written bottom-up, its description only
// when it has one; its warnings ignored).
Bytes c1CobBytes(const C1Cob& cob);

// A C2 block: the four type bytes, the size and the data.
Bytes c2Block(std::string_view type, const Bytes& data);
Bytes c2AgentData(const C2Agent& agent);
Bytes c2FileData(const C2File& file);
Bytes c2AuthorData(const C2Author& author);

}  // namespace ovicraft::cob::fixtures
