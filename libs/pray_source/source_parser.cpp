/*
 * Reads tokens from the lexer one by one and builds the blocks in source order, with one method
 * for each kind of statement. run looks at the first token of a statement and hands it to group,
 * inlineBlock or tag, which take the rest of that statement's tokens themselves. Tags go into the
 * group opened last, which open_ points at. The first fault throws and ends the parse, while a
 * repeated tag only adds a warning.
 */
#include "pray_source/source_parser.hpp"

#include <optional>
#include <unordered_map>
#include <utility>

#include "pray_source/pray_source_exception.hpp"
#include "pray_source/source_checks.hpp"
#include "pray_source/source_lexer.hpp"
#include "pray_source/source_text.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::pray_source {

namespace {

constexpr std::size_t BLOCK_TYPE_LENGTH = 4;

using Kind = SourceToken::Kind;

// Holds the state of one parse and serves a single call of run, which moves the result out.
class Parser {
public:
    Parser(std::u32string_view text, const std::string& sourceName) : lexer_(text, sourceName) {}

    PraySource run() {
        const auto marker = lexer_.next();
        if (marker.kind != Kind::String || marker.text != "en-GB") {
            fail(marker, "expected the language marker \"en-GB\" first, found " + describe(marker));
        }
        for (auto token = lexer_.next(); token.kind != Kind::End; token = lexer_.next()) {
            // Keywords are bare words and tag names are quoted strings, so a tag may itself be
            // named "group".
            if (token.kind == Kind::Word && token.text == "group") {
                group(token);
            } else if (token.kind == Kind::Word && token.text == "inline") {
                inlineBlock(token);
            } else if (token.kind == Kind::String) {
                tag(token);
            } else {
                fail(token, "expected 'group', 'inline' or a tag, found " + describe(token));
            }
        }
        return std::move(source_);
    }

private:
    [[noreturn]] void fail(const SourceToken& token, const std::string& message) const {
        throw PraySourceException(lexer_.located(token.position, message));
    }

    // What every block statement starts with: its place, its hint, its type and its name.
    template <class Block>
    Block blockHead(const SourceToken& keyword) {
        Block block;
        block.position = keyword.position;
        block.compression = keyword.compression;
        // Type before name, because each call takes the next token. Only the keyword's hint
        // counts; a hint comment between the keyword and the type goes to the type's token and is
        // dropped.
        block.type = blockType(keyword.text);
        block.name = blockName(keyword.text);
        return block;
    }

    void group(const SourceToken& keyword) {
        auto block = blockHead<SourceGroup>(keyword);
        source_.blocks.emplace_back(std::move(block));
        // Taken after the block is in the list, since it must point at the stored group and not at
        // the local one. Adding a block may move the others, so group and inlineBlock, which add
        // them, both set open_ anew.
        open_ = &std::get<SourceGroup>(source_.blocks.back());
        firstLines_.clear();
    }

    void inlineBlock(const SourceToken& keyword) {
        auto block = blockHead<SourceInline>(keyword);
        const auto file = lexer_.next();
        if (file.kind != Kind::String || file.text.empty()) {
            fail(file, "expected the quoted name of the file to inline, found " + describe(file));
        }
        block.file = file.text;
        source_.blocks.emplace_back(std::move(block));
        // Ends the open group: a tag after an inline statement is a fault until the next 'group'.
        open_ = nullptr;
    }

    std::string blockType(const std::string& keyword) {
        const auto type = lexer_.next();
        if (type.kind != Kind::Word || type.text.size() != BLOCK_TYPE_LENGTH) {
            fail(type, "expected a block type of four letters, digits, '-', '_' or '.' after '" + keyword +
                           "', found " + describe(type));
        }
        return type.text;
    }

    std::string blockName(const std::string& keyword) {
        const auto name = lexer_.next();
        if (name.kind != Kind::String) {
            fail(name,
                 "expected the quoted block name after the '" + keyword + "' block type, found " + describe(name));
        }
        if (const auto fault = blockNameFault(name.text)) fail(name, *fault);
        return name.text;
    }

    void tag(const SourceToken& key) {
        if (open_ == nullptr) {
            fail(key, "the tag \"" + text::escapeForTerminal(key.text) +
                          "\" is outside a group: tags follow a 'group' line");
        }
        // Checked before the value is read, so that when both are at fault the name is reported.
        windows1252(key, "the tag name");
        SourceTag tag{key.text, readValue(key), key.position};
        // Integer and string tags of one name are two tags, so the kind is part of the key; a
        // value read from a file is a string tag.
        const char kind = std::holds_alternative<std::int32_t>(tag.value) ? 'i' : 's';
        // For example, "Key" 5 and "Key" "x" make the keys "iKey" and "sKey" and give no warning,
        // while "Key" "x" and "Key" @ "f" both make "sKey" and do. try_emplace keeps the line
        // already stored, so a third tag still refers to the first.
        const auto [first, isNew] = firstLines_.try_emplace(kind + tag.name, key.position.line);
        if (!isNew) {
            source_.warnings.push_back(
                lexer_.located(key.position, "the tag \"" + text::escapeForTerminal(tag.name) +
                                                 "\" is given again in this group (first on line " +
                                                 std::to_string(first->second) + ")"));
        }
        // A repeated tag is added too; the warning does not drop it.
        open_->tags.push_back(std::move(tag));
    }

    SourceTagValue readValue(const SourceToken& key) {
        const auto value = lexer_.next();
        if (value.kind == Kind::String) {
            windows1252(value, "the value of \"" + text::escapeForTerminal(key.text) + "\"");
            return value.text;
        }
        // Words such as "1.5" or "-" are not integers and end at the failure below.
        if (value.kind == Kind::Word && isInteger(value.text)) return integer(value);
        if (value.kind == Kind::At) {
            const auto file = lexer_.next();
            if (file.kind != Kind::String || file.text.empty()) {
                fail(file, "expected the quoted name of a file after '@', found " + describe(file));
            }
            return FileReference{file.text};
        }
        // When the source ends here, the message points at the key that lacks its value, not at
        // the end.
        fail(value.kind == Kind::End ? key : value, "expected a number, a string or '@ \"file\"' as the value of \"" +
                                                        text::escapeForTerminal(key.text) + "\", found " +
                                                        describe(value));
    }

    std::int32_t integer(const SourceToken& token) const {
        const auto value = integerValue(token.text);
        // isInteger has already settled the spelling, so an absent value can only mean one out of
        // range.
        if (!value) fail(token, integerRangeFault(token.text));
        return *value;
    }

    void windows1252(const SourceToken& token, const std::string& what) const {
        if (const auto fault = windows1252Fault(token.text, what)) fail(token, *fault);
    }

    SourceLexer lexer_;
    PraySource source_;
    // Null before the first group and after an inline statement; tag relies on this to refuse a
    // tag outside a group.
    SourceGroup* open_ = nullptr;
    // The line where each tag of the open group was first given, by kind and name.
    std::unordered_map<std::string, std::size_t> firstLines_;
};

}  // namespace

PraySource parsePraySource(bytes::ByteSpan bytes, const std::string& sourceName) {
    // The parser's lexer only views the decoded text. The temporary string lives until the end of
    // this full expression, so run must be called within it and the parser not kept.
    return Parser(readSourceText(bytes, sourceName), sourceName).run();
}

}  // namespace ovicraft::pray_source
