#pragma once

#include <string>
#include <string_view>

namespace ovicraft::paths {

// The one lexical path normaliser (the host's scope and file services and relative file
// access all use it). "/" is the only separator; "." and empty components are dropped and
// ".." removes the component before it. Above the root ".." stays at the root; at the
// start of a relative path it is kept ("../a"), so such a path never passes for one inside
// a folder. An empty result is "." (relative) or "/". No link is followed.
std::string lexicallyNormal(std::string_view path);

// lexicallyNormal of the path made absolute from the current directory.
std::string normalisedAbsolutePath(std::string_view path);

// The folder a path names its file in, by "/" only (a backslash is part of a Linux file name):
// "." for a bare name, "/" for a file at the root.
std::string folderPartOf(std::string_view path);
// The part after the last "/" (the whole path when it has none).
std::string fileNamePartOf(std::string_view path);

// True when `path` is `folder` or lies below it (both normalised).
bool isSameOrBelow(std::string_view path, std::string_view folder);

// A NUL byte ends a path for the operating system, so "/dir/secret.txt\0.gno" would be
// matched as one path and opened as another: such a path is refused wherever one comes in.
bool containsNulByte(std::string_view path);
// "Path contains a NUL byte: " and the path, each NUL shown as "\0".
std::string nulBytePathMessage(std::string_view path);

}  // namespace ovicraft::paths
