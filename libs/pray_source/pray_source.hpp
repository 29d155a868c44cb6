#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ovicraft::pray_source {

// Where a statement starts in its source: line and column from 1, columns in characters.
struct SourcePosition {
    std::size_t line = 1;
    std::size_t column = 1;

    bool operator==(const SourcePosition&) const = default;
};

// A tag value read from a file (`"Key" @ "file"`), named as the source wrote it; resolving
// the name against the source's folder is the caller's job.
struct FileReference {
    std::string path;

    bool operator==(const FileReference&) const = default;
};

using SourceTagValue = std::variant<std::int32_t, std::string, FileReference>;

struct SourceTag {
    std::string name;
    SourceTagValue value;
    SourcePosition position;

    bool operator==(const SourceTag&) const = default;
};

// How a block's data is stored. A comment `(- ovicraft: stored -)` or `(- ovicraft: compressed -)`
// just before its `group` or `inline` line asks for one way, so that an unpacked agent builds
// back with the flags it had; without one, the build compresses a block when that makes it smaller.
enum class CompressionHint { Default, Stored, Compressed };

// `group TYPE "Name"` and its tags, in source order (a name given twice is kept twice).
struct SourceGroup {
    std::string type;
    std::string name;
    std::vector<SourceTag> tags;
    SourcePosition position;
    CompressionHint compression = CompressionHint::Default;

    bool operator==(const SourceGroup&) const = default;
};

// `inline TYPE "Name" "file"`: a block whose data is the named file's bytes.
struct SourceInline {
    std::string type;
    std::string name;
    std::string file;
    SourcePosition position;
    CompressionHint compression = CompressionHint::Default;

    bool operator==(const SourceInline&) const = default;
};

using SourceBlock = std::variant<SourceGroup, SourceInline>;

// A PRAY source file's blocks in source order. Text is UTF-8 and every name and string fits
// Windows-1252, which the PRAY file stores. Warnings name the source, line and column.
struct PraySource {
    std::vector<SourceBlock> blocks;
    std::vector<std::string> warnings;
};

}  // namespace ovicraft::pray_source
