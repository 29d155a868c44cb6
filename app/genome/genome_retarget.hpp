#pragma once

#include <cstdint>

#include "bytes/bytes.hpp"
#include "errors/exception.hpp"
#include "genetics/genome.hpp"
#include "genome/breed_slot.hpp"

namespace ovicraft::genome {

// A genome that cannot be retargeted to the slot it was asked for.
class GenomeRetargetException : public Exception {
public:
    using Exception::Exception;
};

// The appearance genes' genus for a slot: its genus number, less 4 when it is 4 or more.
std::int32_t appearanceGenus(const BreedSlot& slot);

// The file bytes of `source` retargeted to a breed slot: every genus gene declares
// `genomeGenus`, every appearance gene wears the slot's genus and breed letter (lower-cased),
// and everything else (gene order, numbers, headers, other fields) stays. The result is a
// version-3 file without padding or trailing data. `source` is not changed, so a caller may
// keep one parsed genome and retarget it to as many slots as it likes.
//
// Fails with GenomeRetargetException "Invalid breed char; Expected value a..z; Found: {breed}"
// for a breed outside a..z, when the source is not a version-3 genome, and with
// "Failed to compile genome with new breed slot; {failure}" when writing fails.
bytes::Bytes retargetGenome(const genetics::Genome& source, std::int32_t genomeGenus, const BreedSlot& slot);

}  // namespace ovicraft::genome
