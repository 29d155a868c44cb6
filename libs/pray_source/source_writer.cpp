/*
 * Builds the text of a PRAY source from its blocks: writePraySource puts the marker first and adds
 * what blockText gives for each block, which uses valueText for the tags. Names, string values and
 * paths go through quotedSourceString. Block types are written bare, so they must already be words
 * the parser accepts.
 */
#include "pray_source/source_writer.hpp"

#include <type_traits>

namespace ovicraft::pray_source {

namespace {

// The wording must match what the lexer compares a comment's body with, or the hint is lost on
// reading.
std::string hintLine(CompressionHint hint) {
    switch (hint) {
        case CompressionHint::Stored: return "(- ovicraft: stored -)\n";
        case CompressionHint::Compressed: return "(- ovicraft: compressed -)\n";
        case CompressionHint::Default: break;
    }
    return "";
}

std::string valueText(const SourceTagValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return quotedSourceString(v);
            } else {
                // Without the '@' the path would be read back as a string value.
                return "@ " + quotedSourceString(v.path);
            }
        },
        value);
}

std::string blockText(const SourceBlock& block) {
    if (const auto* inlined = std::get_if<SourceInline>(&block)) {
        return hintLine(inlined->compression) + "inline " + inlined->type + " " + quotedSourceString(inlined->name) +
               " " + quotedSourceString(inlined->file) + "\n";
    }
    const auto& group = std::get<SourceGroup>(block);
    // The hint stands right before the keyword, because the parser takes it from the keyword's
    // token.
    auto text = hintLine(group.compression) + "group " + group.type + " " + quotedSourceString(group.name) + "\n";
    for (const auto& tag : group.tags)
        text += "    " + quotedSourceString(tag.name) + " " + valueText(tag.value) + "\n";
    return text;
}

}  // namespace

std::string quotedSourceString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '\\': quoted += "\\\\"; break;
            case '"': quoted += "\\\""; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            default: quoted += c;
        }
    }
    return quoted + "\"";
}

std::string writePraySource(const PraySource& source) {
    std::string text = "\"en-GB\"\n";
    for (const auto& block : source.blocks) text += "\n" + blockText(block);
    return text;
}

}  // namespace ovicraft::pray_source
