#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "vfs/file_system.hpp"

namespace ovicraft::compile {

// A project file that is not what its name says, and why.
struct AttachmentProblem {
    std::string path;
    std::string reason;
    bool unreadable = false;  // the reason is why it could not be read

    bool operator==(const AttachmentProblem&) const = default;
};

// Why the file is not what its name says: a ".c16" must be a readable C16, a ".att" an ATT
// text (any case); a file that cannot be read is not one either. Nothing when it is, or
// when its name asks for no check.
std::optional<AttachmentProblem> attachmentProblem(vfs::FileSystem& fs, const std::string& path);

// The problems of the files, in the given order.
std::vector<AttachmentProblem> attachmentProblems(vfs::FileSystem& fs, const std::vector<std::string>& files,
                                                  const std::stop_token& stop = {});

// "is not a C16 sprite: REASON" or "cannot be read: REASON".
std::string problemReason(const AttachmentProblem& problem);
// "\"PATH\" " followed by problemReason.
std::string problemText(const AttachmentProblem& problem);

}  // namespace ovicraft::compile
