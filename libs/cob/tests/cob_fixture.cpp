/*
 * Builds COB bytes for the tests by joining small pieces with operator+, lowest byte first for
 * numbers. The C1 writer lays out a whole file, while the C2 writers give only a block's data,
 * which c2Block then wraps with its type and size. Values are written as given, without checks, so
 * tests can also build files that a reader must refuse.
 */
#include "cob/tests/cob_fixture.hpp"

namespace ovicraft::cob::fixtures {

// Takes the left side by value, so a chain of joins keeps growing one temporary.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
// The braces make one byte of this value; a count in parentheses would make that many zero bytes.
Bytes u8(std::uint8_t value) { return {value}; }
Bytes u16(std::uint16_t value) { return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}; }
Bytes u32(std::uint32_t value) { return u16(static_cast<std::uint16_t>(value)) + u16(static_cast<std::uint16_t>(value >> 16)); }
Bytes nulText(std::string_view s) { return text(s) + u8(0); }

Bytes c1String(std::string_view s) {
    // 0xFF and 0xFFFF mark the longer forms, so neither can be a length in its own form: 254 is
    // written FE, 255 is FF FF 00, and 65535 is FF FF FF followed by FF FF 00 00.
    if (s.size() < 0xFF) return u8(static_cast<std::uint8_t>(s.size())) + text(s);
    if (s.size() < 0xFFFF) return u8(0xFF) + u16(static_cast<std::uint16_t>(s.size())) + text(s);
    return u8(0xFF) + u16(0xFFFF) + u32(static_cast<std::uint32_t>(s.size())) + text(s);
}

Bytes c1CobBytes(const C1Cob& cob) {
    auto out = u16(1) + u16(cob.quantityAvailable) + u32(cob.expiryMonth) + u32(cob.expiryDay) + u32(cob.expiryYear) +
               u16(static_cast<std::uint16_t>(cob.objectScripts.size())) +
               u16(static_cast<std::uint16_t>(cob.installScripts.size())) + u16(cob.quantityUsed) + u16(cob.sprinkle);
    for (const auto& script : cob.objectScripts) out = out + c1String(script);
    for (const auto& script : cob.installScripts) out = out + c1String(script);
    const auto& picture = cob.picture;
    out = out + u32(picture.width) + u32(picture.height) + u16(picture.widthField);
    // The test comes before the decrement, so the unsigned row runs from height - 1 down to 0 and
    // a height of 0 writes nothing. For height 2, pixels 3 4 1 2 are written as 1 2 3 4.
    for (auto row = picture.height; row-- > 0 && picture.width > 0;) {
        const auto start = picture.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} * picture.width);
        out.insert(out.end(), start, start + picture.width);
    }
    out = out + c1String(cob.name);
    if (cob.description) out = out + c1String(*cob.description);
    return out;
}

// The type must be four bytes long for the layout to hold, and the size leaves out the 8-byte
// header.
Bytes c2Block(std::string_view type, const Bytes& data) {
    return text(type) + u32(static_cast<std::uint32_t>(data.size())) + data;
}

Bytes c2AgentData(const C2Agent& agent) {
    auto out = u16(agent.quantityRemaining) + u32(agent.lastUsed) + u32(agent.reuseInterval) + u8(agent.expiryDay) +
               u8(agent.expiryMonth) + u16(agent.expiryYear) + Bytes(agent.reserved.begin(), agent.reserved.end()) +
               nulText(agent.name) + nulText(agent.description) + nulText(agent.installScript) +
               nulText(agent.removeScript) + u16(static_cast<std::uint16_t>(agent.eventScripts.size()));
    for (const auto& script : agent.eventScripts) out = out + nulText(script);
    out = out + u16(static_cast<std::uint16_t>(agent.dependencies.size()));
    for (const auto& dependency : agent.dependencies) out = out + u16(dependency.type) + nulText(dependency.name);
    out = out + u16(agent.thumbnail.width) + u16(agent.thumbnail.height);
    // The sides and the pixels are written independently, so a readable block needs width times
    // height words here.
    for (const auto word : agent.thumbnail.pixels) out = out + u16(word);
    return out;
}

Bytes c2FileData(const C2File& file) {
    // The size comes from the data itself; a test that wants a wrong one writes the fields by
    // hand.
    return u16(file.type) + u32(file.reserved) + u32(static_cast<std::uint32_t>(file.data.size())) + nulText(file.name) +
           file.data;
}

Bytes c2AuthorData(const C2Author& author) {
    return u8(author.creationDay) + u8(author.creationMonth) + u16(author.creationYear) + u8(author.version) +
           u8(author.revision) + nulText(author.name) + nulText(author.email) + nulText(author.url) +
           nulText(author.comments);
}

}  // namespace ovicraft::cob::fixtures
