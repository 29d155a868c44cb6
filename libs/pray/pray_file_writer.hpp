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

// The same bytes, handed to `sink` in order as they are made: the head (the magic and the
// blocks), then each inline file's block header and data. Only one attached file is held at
// a time.
void writePrayDataTo(const std::stop_token& stop, const AttachmentSource& attachments, const PrayData& data,
                     std::optional<int> compressionLevel, const bytes::ByteSink& sink);

}  // namespace ovicraft::pray
