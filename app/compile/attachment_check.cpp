#include "compile/attachment_check.hpp"

#include "compile/c16_file_verdict.hpp"
#include "creatures/att_check.hpp"
#include "errors/cancellation.hpp"
#include "errors/exception.hpp"
#include "sprites/c16_check.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::compile {

namespace {

enum class Kind { None, C16, Att };

Kind kindOf(const std::string& path) {
    const auto lower = text::toLowerAscii(path);
    if (lower.ends_with(".c16")) return Kind::C16;
    if (lower.ends_with(".att")) return Kind::Att;
    return Kind::None;
}

// A sprite is judged from its header and tables: a file that claims to be huge answers from
// them, unread beyond.
std::optional<std::string> c16FileProblem(vfs::FileSystem& fs, const std::string& path) {
    return c16FileVerdict(fs, path).problem;
}

}  // namespace

std::optional<AttachmentProblem> attachmentProblem(vfs::FileSystem& fs, const std::string& path) {
    const auto kind = kindOf(path);
    if (kind == Kind::None) return std::nullopt;
    std::optional<std::string> reason;
    try {
        // The host refuses what is not a regular file, and a whole read larger than any file
        // a breed holds, before it allocates.
        reason = kind == Kind::C16 ? c16FileProblem(fs, path) : creatures::attProblem(*fs.readShared(path));
    } catch (const Exception& failure) {
        return AttachmentProblem{path, failure.what(), true};
    }
    if (!reason) return std::nullopt;
    return AttachmentProblem{path, std::move(*reason)};
}

std::vector<AttachmentProblem> attachmentProblems(vfs::FileSystem& fs, const std::vector<std::string>& files,
                                                  const std::stop_token& stop) {
    std::vector<AttachmentProblem> problems;
    for (const auto& file : files) {
        throwIfCancelled(stop);
        if (auto problem = attachmentProblem(fs, file)) problems.push_back(std::move(*problem));
    }
    return problems;
}

std::string problemReason(const AttachmentProblem& problem) {
    if (problem.unreadable) return "cannot be read: " + problem.reason;
    const auto what = kindOf(problem.path) == Kind::C16 ? "a C16 sprite" : "an ATT body-data file";
    return "is not " + std::string(what) + ": " + problem.reason;
}

std::string problemText(const AttachmentProblem& problem) {
    return "\"" + text::escapeNameForTerminal(problem.path) + "\" " + problemReason(problem);
}

}  // namespace ovicraft::compile
