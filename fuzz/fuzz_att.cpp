// ATT body-data reading: points, their places and the notes after them.
#include <cstddef>
#include <cstdint>

#include "creatures/att_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovicraft;
    // Only AttParseException is an acceptable failure; another exception escapes and ends the run
    // as a finding.
    try {
        const auto att = creatures::parseAttFile(bytes::ByteSpan(data, size), "fuzz.att");
        // A file that reads must have at least one line, and each line as many points as the
        // first, within both limits.
        if (att.lines.empty() || att.lines.size() > creatures::ATT_MAX_LINES) __builtin_trap();
        for (const auto& line : att.lines) {
            if (line.points.size() != att.lines.front().points.size() ||
                line.points.size() > creatures::ATT_MAX_POINTS) {
                __builtin_trap();
            }
        }
    } catch (const creatures::AttParseException&) {
    }
    return 0;
}
