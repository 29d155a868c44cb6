#pragma once

#include <optional>

#include "bytes/bytes.hpp"

namespace ovicraft::pray_source {

enum class SourceKind { PraySource, Caos2Pray };

// What a source is, by its content rather than its name: a PRAY source begins (after white
// space and comments) with a quoted string, its "en-GB" marker; a CAOS2PRAY script has a line
// that begins with "*#". Nothing when it is neither. A text too large or not decodable counts
// as a PRAY source, whose reader says what is wrong with it.
std::optional<SourceKind> sourceKindOf(bytes::ByteSpan bytes);

}  // namespace ovicraft::pray_source
