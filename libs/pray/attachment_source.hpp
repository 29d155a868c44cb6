#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::pray {

// Where the writer and the validator get the files a PRAY file attaches. Format code
// asks only these two questions and never reaches a file system itself: the compile
// hands it a source over the project's files (app/compile), tests hand it files held
// in memory.
struct AttachmentSource {
    // Whether the named file is there to be attached.
    std::function<bool(const std::string& name)> exists;
    // The named file's bytes, shared rather than copied; fails with the source's own
    // exception (FileNotFoundException, IOException) when it cannot be read.
    std::function<std::shared_ptr<const bytes::Bytes>(const std::string& name)> read;
};

}  // namespace ovicraft::pray
