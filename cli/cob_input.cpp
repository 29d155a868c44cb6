/*
 * Tells from the first bytes whether a source holds a COB and of which kind, then loads it whole
 * and passes it to the matching reader. A C1 match under a name without a COB extension is only a
 * guess, and a failed guess gives nothing instead of an error. When nothing is returned the source
 * is back at its start for the next reader.
 */
#include "cli/cob_input.hpp"

#include <array>

#include "cob/c1_cob_reader.hpp"
#include "cob/c2_cob_reader.hpp"
#include "cob/cob_exception.hpp"
#include "cob/cob_kind.hpp"
#include "cob/cob_limits.hpp"
#include "text/string_util.hpp"

namespace ovicraft::cli {

namespace {

bool hasCobExtension(const std::string& path) {
    const auto lower = text::toLowerAscii(path);
    return lower.ends_with(".cob") || lower.ends_with(".rcb");
}

// The size is checked before the buffer is allocated, so a huge file is refused without taking the
// memory.
bytes::Bytes readWhole(bytes::ByteSource& file, const std::string& path) {
    if (file.size() > cob::MAX_COB_FILE_SIZE) {
        throw cob::CobException(path + ": a COB file of " + std::to_string(file.size()) +
                                " bytes is larger than the " + std::to_string(cob::MAX_COB_FILE_SIZE) +
                                " bytes read");
    }
    bytes::Bytes all(static_cast<std::size_t>(file.size()));
    file.seek(0);
    file.read(all);
    return all;
}

}  // namespace

bool isRcbName(const std::string& path) { return text::toLowerAscii(path).ends_with(".rcb"); }

std::optional<ReadCobFile> readCobFile(bytes::ByteSource& file, const std::string& path) {
    std::array<std::uint8_t, 4> head{};
    // A file shorter than four bytes is judged by what it has: with two bytes, two are read.
    const auto headSize = static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), head.size()));
    file.seek(0);
    file.read(std::span(head).first(headSize));
    // Rewound already here, so that both early returns below leave the source at its start.
    file.seek(0);
    const auto kind = cob::cobKindOf(std::span(head).first(headSize));
    if (kind == cob::CobKind::None) return std::nullopt;
    // Other files begin with 01 00 too (an SPR of one frame): only a COB's name makes a large one a COB.
    const bool guessed = kind == cob::CobKind::C1 && !hasCobExtension(path);
    if (guessed && file.size() > cob::MAX_COB_FILE_SIZE) return std::nullopt;
    const auto all = readWhole(file, path);
    ReadCobFile read;
    try {
        if (kind == cob::CobKind::C2) {
            read.c2 = cob::readC2Cob(all);
        } else {
            read.c1 = cob::readC1Cob(all);
            // Set for C1 only; a C2 COB named .rcb keeps `removal` false.
            read.removal = isRcbName(path);
        }
    } catch (const cob::CobException& failure) {
        // readWhole has moved the position to the end, so it is put back before the file is given
        // up as no COB.
        if (guessed) {
            file.seek(0);
            return std::nullopt;
        }
        throw cob::CobException(path + ": " + (kind == cob::CobKind::C1 ? "C1 COB: " : "C2 COB: ") + failure.what(),
                                std::current_exception());
    }
    return read;
}

}  // namespace ovicraft::cli
