#pragma once

#include <optional>
#include <stop_token>

#include "bytes/bytes.hpp"
#include "pray/attachment_source.hpp"
#include "pray/pray_data.hpp"

namespace ovicraft::pray {

// The bytes of the PRAY file: the magic, every block in order, then a "FILE" block for
// each inline file, its bytes taken from `attachments`. Blocks are compressed when a
// level other than 0 is given. Checks the stop token before every block and inline file
// (CancelledException); a missing attached file fails with FileNotFoundException.
bytes::Bytes writePrayData(const std::stop_token& stop, const AttachmentSource& attachments, const PrayData& data,
                           std::optional<int> compressionLevel);

}  // namespace ovicraft::pray
