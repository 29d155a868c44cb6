#pragma once

#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ovicraft::host {

// The folders the fixed scope patterns name.
struct ScopeFolders {
    std::string resource;   // $RESOURCE
    std::string appConfig;  // $APPCONFIG
    std::string appLog;     // $APPLOG
};

// Which paths the host's file services may touch: the fixed patterns plus what is
// granted while the program runs (a picked file, a picked folder, a companion genome).
//
// Path rule: every path is made absolute and normalised by name before it is matched,
// and the host then works on that normalised form. So ".", ".." and repeated
// separators cannot reach outside a grant ("/picked/../etc/passwd" is "/etc/passwd"),
// and ".." never climbs out through a link. Symbolic links below a granted folder are
// the user's own and are followed wherever they point: breed authors link shared
// sprites between breeds.
//
// A path holding a NUL byte is never allowed, and granting one fails with HostRejection:
// the operating system would stop reading it at the NUL, so it would name another file.
//
// Pattern syntax: "*" matches any run of characters within one component, "**" any
// number of whole components (none included). Safe for concurrent use.
class FileAccessScope {
public:
    static const std::vector<std::string>& defaultPatterns();

    explicit FileAccessScope(const ScopeFolders& folders, const std::vector<std::string>& patterns = defaultPatterns());

    void allowFile(std::string_view path);
    // recursive: the folder and everything below it; otherwise the folder and its direct children.
    void allowDirectory(std::string_view path, bool recursive);

    bool isAllowed(std::string_view path) const;

private:
    struct Pattern {
        std::string base;                // a literal folder, normalised
        std::vector<std::string> globs;  // the components after it
    };

    bool matchesPattern(const std::string& path) const;

    std::vector<Pattern> patterns_;
    mutable std::shared_mutex mutex_;
    std::set<std::string, std::less<>> files_;
    std::vector<std::string> folders_;
    std::vector<std::string> recursiveFolders_;
};

// Glob match of one path component ("*" is any run of characters).
bool matchesComponent(std::string_view glob, std::string_view component);

}  // namespace ovicraft::host
