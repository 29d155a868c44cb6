#pragma once

#include <set>
#include <string>
#include <string_view>

namespace ovicraft::agent {

// The file names an unpack has given out, compared as a case-insensitive file system would
// compare them, so that no two outputs land on one file anywhere.
class UnpackNames {
public:
    // A name for the file of `wanted` (a block's or tag's name, UTF-8, hostile) that is one plain
    // file name of its own: path separators, control characters and the characters Windows
    // refuses become '_', names Windows reserves ("CON", "nul.txt", "COM1") and the names "."
    // and ".." are changed, a name too long for a file system is cut (its extension kept), and
    // a name already given gets " (2)", " (3)"... before its extension.
    std::string claim(std::string_view wanted);

private:
    std::set<std::string> taken_;  // lower-case
};

}  // namespace ovicraft::agent
