#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "pray_source/pray_source.hpp"

namespace ovicraft::pray_source {

// What a CAOS2PRAY script builds: its blocks as a PRAY source would give them, the output name its
// "Pray-File" directive asks for, and every fault (never only the first).
struct Caos2PraySource {
    PraySource source;                    // blocks in order; source.warnings: warnings "NAME:LINE:COL: message"
    std::optional<std::string> prayFile;  // the Pray-File directive's argument, as written
    std::vector<std::string> errors;      // "NAME:LINE:COL: message"; empty when the script builds
};

// Reads a .cos script whose `*#` lines are directives. No I/O: the files that `attach`, `inline`, `link` and
// `rscr` name are returned as names (SourceInline.file, FileReference.path), as written, for the caller to resolve.
// Fails (PraySourceException) only when the whole text cannot be read (over MAX_SOURCE_BYTES, undecodable UTF-16).
//
// Every name block (`C3-Name`, `DS-Name`, `XXXX-Name`) carries the same tags: "Agent Type", the assignments,
// "Dependency Count" and a "Dependency N" (the file's last path component) and "Dependency Category N" per
// `depend` or `attach` file, "Script Count", "Script 1" (the whole text, directive lines included: they are
// comments to the game), "Script 2"… (`link`) and "Remove script" (the `rscr` sections, or the `rscr` file).
// A FILE block named by the last path component follows for each `attach` and `inline` file.
Caos2PraySource parseCaos2Pray(bytes::ByteSpan bytes, const std::string& sourceName);

}  // namespace ovicraft::pray_source
