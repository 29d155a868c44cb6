// Reads arbitrary bytes as a C1 and as a C2 COB. The readers must either fail with a
// CobException or give records whose pictures hold exactly their pixels; what they read,
// written back field by field, must read the same again.
#include <cstdint>
#include <cstdlib>

#include "cob/c1_cob_reader.hpp"
#include "cob/c2_cob_reader.hpp"
#include "cob/cob_exception.hpp"
#include "cob/tests/cob_fixture.hpp"

using namespace ovicraft::cob;
using fixtures::operator+;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkC1(const C1Cob& cob) {
    check(cob.picture.pixels.size() == std::uint64_t{cob.picture.width} * cob.picture.height);
    auto again = readC1Cob(fixtures::c1CobBytes(cob));
    // Bytes after the description are not written back, nor is their warning.
    auto expected = cob;
    std::erase_if(expected.warnings, [](const std::string& warning) { return warning.ends_with("the description"); });
    check(again == expected);
}

void checkC2(const C2Cob& cob) {
    fixtures::Bytes written = fixtures::text("cob2");
    for (const auto& agent : cob.agents) {
        check(agent.thumbnail.pixels.size() == std::uint64_t{agent.thumbnail.width} * agent.thumbnail.height);
        written = written + fixtures::c2Block("agnt", fixtures::c2AgentData(agent));
    }
    for (const auto& file : cob.files) written = written + fixtures::c2Block("file", fixtures::c2FileData(file));
    for (const auto& author : cob.authors) written = written + fixtures::c2Block("auth", fixtures::c2AuthorData(author));
    const auto again = readC2Cob(written);
    check(again.agents.size() == cob.agents.size() && again.files.size() == cob.files.size() &&
          again.authors.size() == cob.authors.size());
    for (std::size_t k = 0; k < cob.agents.size(); ++k) {
        auto agent = again.agents[k];
        agent.offset = cob.agents[k].offset;
        check(agent == cob.agents[k]);
    }
    for (std::size_t k = 0; k < cob.files.size(); ++k) {
        auto file = again.files[k];
        file.offset = cob.files[k].offset;
        check(file == cob.files[k]);
    }
    for (std::size_t k = 0; k < cob.authors.size(); ++k) {
        auto author = again.authors[k];
        author.offset = cob.authors[k].offset;
        check(author == cob.authors[k]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ovicraft::bytes::ByteSpan file(data, size);
    try {
        checkC1(readC1Cob(file));
    } catch (const CobException&) {
    }
    try {
        checkC2(readC2Cob(file));
    } catch (const CobException&) {
    }
    return 0;
}
