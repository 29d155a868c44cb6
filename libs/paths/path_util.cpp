/*
 * Joins and splits path strings that may use either slash. Joining works with "/" throughout and
 * settles on one separator at the very end, while most splitting first asks separatorOf which
 * character divides the given path. Parts that do not exist come back as an empty optional rather
 * than an empty string.
 */
#include "paths/path_util.hpp"

#include <algorithm>
#include <vector>

#include "text/string_util.hpp"

using ovicraft::text::isBlank;

namespace ovicraft::paths {

namespace {

constexpr std::string_view TILDE_ERROR = "Cannot expand tilde in path in browser";

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Begins with a drive letter, a colon and a backslash.
bool isWindowsStyle(std::string_view path) {
    return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\';
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// Backslashes that escape characters of a "/"-separated path.
bool hasEscapePair(std::string_view path) {
    return contains(path, "\\ ") || contains(path, "\\(") || contains(path, "\\)");
}

std::string replaceAll(std::string text, char from, char to) {
    for (auto& c : text) {
        if (c == from) c = to;
    }
    return text;
}

// The search resumes after each match, so replaced text is not scanned again. The pattern must not
// be empty, or the search would never advance.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (auto at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

// Changes only text that mixes both slashes. A drive prefix or more than one backslash turns
// everything to backslashes, so "C:\x/y" becomes "C:\x\y". A single backslash is taken as the odd
// one out, so "/a/b\c" becomes "/a/b/c".
std::string normaliseSlashes(std::string text) {
    if (!contains(text, '/') || !contains(text, '\\')) return text;
    const auto backslashes = std::count(text.begin(), text.end(), '\\');
    if (isWindowsStyle(text) || backslashes > 1) return replaceAll(std::move(text), '/', '\\');
    return replaceAll(std::move(text), '\\', '/');
}

// Empty pieces are kept, so "/a" gives "" and "a". There is at least one piece even for empty
// text, which lets resolveNesting read the front without a check.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (auto at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Resolves "." and ".." after the first piece; a ".." with nothing to remove is kept.
std::string resolveNesting(std::string_view joined) {
    const auto pieces = split(joined, '/');
    std::vector<std::string_view> kept;
    // The first piece is left out of the resolving: it is the empty text before a leading slash, a
    // drive, or the first folder of a relative path. That is why "a" joined with ".." stays
    // "a/..".
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        const auto piece = pieces[k];
        if (piece == ".") continue;
        if (piece == "..") {
            if (kept.empty()) {
                kept.push_back(piece);
            } else {
                kept.pop_back();
            }
            continue;
        }
        // Empty pieces count as components too, so a double slash inside a path survives, and so
        // does a trailing one.
        kept.push_back(piece);
    }
    std::string result(pieces.front());
    // Added without a check because combine puts at least one slash into any text it passes here.
    result += '/';
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (k > 0) result += '/';
        result += kept[k];
    }
    return result;
}

}  // namespace

char PathUtil::separatorOf(std::string_view path) {
    if (isBlank(path)) return '/';
    if (isWindowsStyle(path)) return '\\';
    const bool slash = contains(path, '/');
    const bool backslash = contains(path, '\\');
    if (slash && backslash) return hasEscapePair(path) ? '/' : '\\';
    if (backslash) return '\\';
    return '/';
}

std::string PathUtil::combine(std::initializer_list<std::string_view> components) {
    return combine(std::span<const std::string_view>(components.begin(), components.size()));
}

std::string PathUtil::combine(std::span<const std::string_view> components) {
    if (components.empty()) return {};
    if (components.front() == "~") throw Exception(std::string(TILDE_ERROR));
    // A single component skips the nesting step, so "/a/b/../c" keeps its "..", and "~/a" is
    // returned as it is.
    if (components.size() == 1) return normaliseSlashes(std::string(components.front()));

    bool anyBackslash = false;
    // A backslash in any component decides which trailing character the first one may lose. For
    // "C:\x\" and "y" this gives "C:\x/y", which normaliseSlashes later turns into "C:\x\y".
    for (const auto c : components) anyBackslash = anyBackslash || contains(c, '\\');
    const char firstSeparator = anyBackslash ? '\\' : '/';

    std::string joined(components.front());
    if (!joined.empty() && joined.back() == firstSeparator) joined.pop_back();
    for (std::size_t k = 1; k < components.size(); ++k) {
        auto component = components[k];
        // A leading slash does not restart the path: "/home/u" and "/abs" give "/home/u/abs".
        if (!component.starts_with('/')) joined += '/';
        if (component.ends_with('/')) component.remove_suffix(1);
        joined += component;
    }
    // The loop took the trailing slash off each component, so the last one's is put back here to
    // keep a folder path such as "/a/b/" recognisable.
    if (components.back().ends_with('/')) joined += '/';
    // Checked on the joined text, which also catches a first component such as "~/a" that the
    // exact comparison above lets through.
    if (joined.starts_with('~')) throw Exception(std::string(TILDE_ERROR));

    return normaliseSlashes(resolveNesting(joined));
}

bool PathUtil::isAbsolute(std::string_view path) {
    // A home path counts as absolute although combine refuses to expand it. "~x" without the slash
    // does not.
    if (path.starts_with('/') || path.starts_with("~/")) return true;
    // A drive letter, a colon and one or two separators of either kind.
    return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

std::optional<std::string> PathUtil::getLastPathComponent(std::string_view path, std::optional<bool> nullIfBlank) {
    if (isBlank(path)) return std::nullopt;
    const char separator = separatorOf(path);
    std::string result;
    if (path.size() == 1 && path.front() == separator) {
        result = "";
    } else {
        const auto at = path.rfind(separator);
        result = at == std::string_view::npos ? std::string(path) : std::string(path.substr(at + 1));
    }
    // By default a path ending in its separator gives an empty string. Only a caller that passes
    // true gets nothing instead.
    if (nullIfBlank.value_or(false) && isBlank(result)) return std::nullopt;
    return result;
}

std::optional<std::string> PathUtil::getWithoutLastPathComponent(std::string_view original) {
    std::string path(original);
    if (contains(path, '/') && contains(path, '\\')) {
        path = replaceAll(replaceAll(path, "\\ ", " "), "\\\t", "\t");
    }
    const char separator = separatorOf(path);
    while (!path.empty() && path.back() == separator) path.pop_back();
    // A drive root is its own parent. Stripping "C:\" leaves "C:", which has no separator to cut
    // at. "/" is stripped to nothing and ends up without a parent.
    if (separator == '\\' && path.size() == 2 && isAsciiLetter(path[0]) && path[1] == ':') return path + '\\';
    const auto at = path.rfind(separator);
    if (at == std::string::npos) return std::nullopt;
    return path.substr(0, at + 1);
}

std::optional<std::string> PathUtil::getFileNameWithoutExtension(std::string_view fileName) {
    if (fileName.ends_with('/') || fileName.ends_with('\\')) return std::nullopt;
    const auto lastSeparator = fileName.rfind(separatorOf(fileName));
    const std::size_t start = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    const auto dot = fileName.rfind('.');
    std::string_view answer;
    // A dot before the file name belongs to a folder, so "/x.y/z" gives "z".
    if (dot == std::string_view::npos || dot < start) {
        answer = fileName.substr(start);
    } else if (dot == start) {
        return std::nullopt;
    } else {
        answer = fileName.substr(start, dot - start);
    }
    if (isBlank(answer)) return std::nullopt;
    return std::string(answer);
}

std::optional<std::string> PathUtil::getExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == fileName.size()) return std::nullopt;
    const auto extension = fileName.substr(dot + 1);
    // Either slash after the last dot means the dot was in a folder name, whichever separator the
    // path uses.
    if (contains(extension, '/') || contains(extension, '\\') || isBlank(extension)) return std::nullopt;
    return std::string(extension);
}

// Differs from separatorOf on mixed paths: for "a/b\c" this answers "/" and separatorOf answers a
// backslash.
char pathSeparator(std::string_view path) {
    if (contains(path, '/')) return '/';
    return contains(path, '\\') ? '\\' : '/';
}

}  // namespace ovicraft::paths
