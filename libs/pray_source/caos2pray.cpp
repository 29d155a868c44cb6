/*
 * Reads a script line by line and turns it into PRAY blocks, an output name and lists of located
 * messages. Lines starting with `*#` are split into tokens and handled as an assignment or a
 * command, while other lines go to the remove script collector. That pass only gathers names,
 * tags, dependencies, links and files in the reader's members, because a name block may come
 * before directives whose results it must carry. Once the last line is read, the checks over the
 * whole script run and the gathered parts are joined into one tag list that name blocks share. A
 * fault is recorded and reading goes on, so one run can report many.
 */
#include "pray_source/caos2pray.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"
#include "pray/dependency_category.hpp"
#include "pray_source/caos2pray_remove_script.hpp"
#include "pray_source/pray_source_exception.hpp"
#include "pray_source/source_checks.hpp"
#include "pray_source/source_lexer.hpp"
#include "pray_source/source_text.hpp"
#include "text/hex_text.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::pray_source {

namespace {

using Kind = SourceToken::Kind;

// "XXXX-Name": a block type of four characters, then "-name".
constexpr std::size_t NAME_COMMAND_LENGTH = 9;
constexpr std::size_t BLOCK_TYPE_LENGTH = 4;
// Every name block holds a copy of the shared tags, the script's text among them: a script
// that names many blocks is refused before the copies are made.
constexpr std::size_t MAX_NAME_BLOCK_BYTES = 4 * MAX_SOURCE_BYTES;
// What a tag costs beside its name and text.
constexpr std::size_t TAG_OVERHEAD_BYTES = 64;
// A hostile script can hold a fault on each of millions of lines; past this many, faults are counted.
constexpr std::size_t MAX_MESSAGES = 1000;

// Text from the script goes into messages through this, so that it is escaped before it is shown.
std::string quoted(const std::string& text) { return "\"" + text::escapeForTerminal(text) + "\""; }

// A tag name in lower case with each run of white space made one space, as the tags the build
// makes are compared.
std::string normalised(const std::string& name) {
    // A blank is skipped at the start or after a kept space, and one space left at the end is
    // removed below: "  Script \t Count " becomes "script count".
    std::string result;
    for (const char c : name) {
        const bool space = c == ' ' || c == '\t';
        if (space && (result.empty() || result.back() == ' ')) continue;
        result.push_back(space ? ' ' : c);
    }
    if (!result.empty() && result.back() == ' ') result.pop_back();
    return text::toLowerAscii(result);
}

// True for the prefix followed by one or more digits and nothing else: with "script ", "script 12"
// matches but "script 1a" does not. The name must be normalised already, as the comparison is
// exact.
bool isNumberedTag(const std::string& name, const std::string& prefix) {
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Tags the build writes itself from the directives.
bool isBuiltTag(const std::string& name) {
    const auto key = normalised(name);
    // "dependency category 3" needs its own prefix test, since after "dependency " it goes on with
    // letters, not digits.
    return key == "dependency count" || key == "script count" || key == "remove script" ||
           isNumberedTag(key, "dependency ") || isNumberedTag(key, "dependency category ") ||
           isNumberedTag(key, "script ");
}

// The short forms match only exactly as written, in lower case and with one space in "anim file".
// Any other name passes through unchanged.
std::string tagNameFor(const std::string& written) {
    if (written == "desc") return "Agent Description";
    if (written == "anim") return "Agent Animation String";
    if (written == "anim file") return "Agent Animation File";
    return written;
}

// The game installs a dependency under its file name, so folders the script names are dropped.
std::string lastPathComponent(const std::string& path) {
    // Both kinds of slash count, so "a/b\c.wav" gives "c.wav". A path that ends in a slash gives
    // an empty name, which files() refuses.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An estimate of what one copy of the tags costs. Numbers and file references add only the
// overhead and the name. A list with at least one tag never gives 0, which matters because
// blocks() divides by the result.
std::size_t bytesOf(const std::vector<SourceTag>& tags) {
    std::size_t total = 0;
    for (const auto& tag : tags) {
        total += TAG_OVERHEAD_BYTES + tag.name.size();
        if (const auto* text = std::get_if<std::string>(&tag.value)) total += text->size();
    }
    return total;
}

// Messages in order, up to MAX_MESSAGES; the rest are counted and named by one last message.
class MessageList {
public:
    void add(std::string message, const SourcePosition& position) {
        if (messages_.size() < MAX_MESSAGES) {
            // The increment in the next condition runs for each message past the limit, but only
            // the first of them leaves its position, which is where the closing message points.
            messages_.push_back(std::move(message));
        } else if (unlisted_++ == 0) {
            firstUnlisted_ = position;
        }
        ++count_;
    }
    std::size_t count() const { return count_; }
    std::size_t unlisted() const { return unlisted_; }
    const SourcePosition& firstUnlisted() const { return firstUnlisted_; }
    // Not const, so that listed() can move the messages out. The counters stay as they were.
    std::vector<std::string>& messages() { return messages_; }

private:
    std::vector<std::string> messages_;
    std::size_t count_ = 0;
    std::size_t unlisted_ = 0;
    SourcePosition firstUnlisted_;
};

// The end column is kept because assignment() has to recover the white space between two tokens,
// which the tokens themselves do not hold.
struct DirectiveToken {
    SourceToken token;
    std::size_t endColumn = 1;  // just after the token
};

// The position is that of the directive word, not of the name after it.
struct NameBlock {
    std::string type;
    std::string name;
    SourcePosition position;
};

struct Dependency {
    std::string name;
    std::int32_t category = 0;
    SourcePosition position;
};

// Serves one run: run() moves the result out of the members. The text is held as a view, so it
// must outlive the reader.
class Caos2PrayReader {
public:
    Caos2PrayReader(std::u32string_view text, std::string sourceName)
        : text_(text), sourceName_(std::move(sourceName)) {
        tags_.push_back({"Agent Type", std::int32_t{0}, {1, 1}});
        tagLines_.emplace("Agent Type", std::pair<std::size_t, std::size_t>{0, 0});
    }

    Caos2PraySource run() {
        std::size_t lineNumber = 1;
        for (std::size_t start = 0; start < text_.size(); ++lineNumber) {
            const auto end = text_.find(U'\n', start);
            // The line end stays with its line. A last line without one runs to the end of the
            // text, and a text that ends with a line end gives no extra empty line.
            const auto next = end == std::u32string_view::npos ? text_.size() : end + 1;
            readLine(text_.substr(start, next - start), lineNumber);
            start = next;
        }
        // finish() and blocks() can both add errors, so the error list is taken only after them;
        // listed() empties the list it is given.
        finish();
        result_.source.blocks = blocks();
        result_.errors = listed(errors_, "errors");
        result_.source.warnings = listed(warnings_, "warnings");
        return std::move(result_);
    }

private:
    void error(const SourcePosition& position, const std::string& message) {
        errors_.add(located(position, message), position);
    }

    void warning(const SourcePosition& position, const std::string& message) {
        warnings_.add(located(position, message), position);
    }

    // With 1005 errors the result has 1001 entries: the first 1000, then one that says "5 more
    // errors" at the position of the 1001st.
    std::vector<std::string> listed(MessageList& list, const std::string& what) const {
        auto messages = std::move(list.messages());
        if (list.unlisted() > 0) {
            messages.push_back(located(list.firstUnlisted(), std::to_string(list.unlisted()) + " more " + what +
                                                                 " from here on are not listed"));
        }
        return messages;
    }

    std::string located(const SourcePosition& position, const std::string& message) const {
        return text::escapeNameForTerminal(sourceName_) + ":" + std::to_string(position.line) + ":" +
               std::to_string(position.column) + ": " + message;
    }

    // `line` ends with its line end, if it has one.
    void readLine(std::u32string_view line, std::size_t lineNumber) {
        auto content = line;
        // The order matters for a "\r\n" end: the '\r' is last only once the '\n' is gone.
        if (!content.empty() && content.back() == U'\n') content.remove_suffix(1);
        if (!content.empty() && content.back() == U'\r') content.remove_suffix(1);
        // Compared after the line is handled, so that a line which already has an error does not
        // get a second one from the character check.
        const auto errorsBefore = errors_.count();
        // Only a `*#` in the first column makes a directive. With a blank before it the line goes
        // to the other branch and counts as a comment there.
        if (content.substr(0, 2) == U"*#") {
            directive(content, lineNumber);
        } else {
            // The collector gets the line with its line end, since it joins lines without adding
            // any.
            removeScript_.add(line, lineNumber);
            const auto first = content.find_first_not_of(U" \t");
            if (first != std::u32string_view::npos && content[first] != U'*') needsBlock_ = true;
        }
        // A directive's strings are checked where they are read; the rest of the line, the CAOS
        // that "Script 1" carries, is checked here.
        if (errors_.count() == errorsBefore) checkWindows1252(content, lineNumber);
    }

    void checkWindows1252(std::u32string_view content, std::size_t lineNumber) {
        // Reports at most one character per line, the first that does not fit. The text holds one
        // element per character, so its index plus 1 is the column.
        const auto outside = bytes::firstCharacterWithoutWindowsCP1252Byte(bytes::encodeUtf8(content));
        if (!outside) return;
        const auto column = content.find(*outside) + 1;
        error({lineNumber, column},
              "the script holds " + text::codePointName(*outside) + ", which a PRAY file (Windows-1252) cannot hold");
    }

    void directive(std::u32string_view content, std::size_t lineNumber) {
        std::vector<DirectiveToken> tokens;
        // The lexer sees the text after `*#` but starts at column 3, so token columns count from
        // the start of the whole line.
        SourceLexer lexer(content.substr(2), sourceName_, SourceDialect::Directive, {lineNumber, 3});
        try {
            for (auto token = lexer.next(); token.kind != Kind::End; token = lexer.next()) {
                // Right after next() the lexer stands just past the token, so its column is the
                // token's end.
                tokens.push_back({std::move(token), lexer.position().column});
            }
        } catch (const PraySourceException& failure) {
            // The lexer's message is listed as it is, without located(). Tokens read before the
            // failure are dropped, so a line that fails here has no other effect.
            errors_.add(failure.what(), {lineNumber, 3});
            return;
        }
        // A bare `*#` is allowed and does nothing.
        if (tokens.empty()) return;
        // An equals sign decides before any directive word is looked at: `*# attach = "x"` sets a
        // tag named attach and attaches nothing.
        const auto equals = std::find_if(tokens.begin(), tokens.end(),
                                         [](const DirectiveToken& t) { return t.token.kind == Kind::Equals; });
        if (equals != tokens.end()) {
            assignment(content, tokens, static_cast<std::size_t>(equals - tokens.begin()));
        } else {
            command(tokens);
        }
    }

    // `*# Name words = value`: the name keeps the white space written between its words.
    void assignment(std::u32string_view content, const std::vector<DirectiveToken>& tokens, std::size_t equals) {
        const auto& sign = tokens[equals].token;
        if (equals == 0) return error(sign.position, "expected a tag name before '='");
        std::string written;
        for (std::size_t i = 0; i < equals; ++i) {
            if (i > 0) {
                // Columns count from 1 and indexes from 0, hence the subtractions. In `*# Agent
                // Type = 0` "Agent" ends before column 9 and "Type" starts at column 11, so the
                // gap starts at index 8 and is 11 - 1 - 8 = 2 characters long.
                const auto gapStart = tokens[i - 1].endColumn - 1;
                written += bytes::encodeUtf8(content.substr(gapStart, tokens[i].token.position.column - 1 - gapStart));
            }
            written += tokens[i].token.text;
        }
        const auto& first = tokens[0].token;
        const auto name = tagNameFor(written);
        if (const auto fault = windows1252Fault(name, "the tag name")) return error(first.position, *fault);
        // sharedTags() adds these names itself, so an assignment would put the same tag in the
        // block twice. Tested on the full name, after short forms are replaced.
        if (isBuiltTag(name)) {
            return error(first.position, "the tag " + quoted(name) + " is made by the build from the directives");
        }
        // Stands for the value when nothing follows the equals sign, so that the tests below need
        // no separate case for it.
        const SourceToken end{Kind::End, "", tokens.back().token.position};
        const auto& value = equals + 1 < tokens.size() ? tokens[equals + 1].token : end;
        if (equals + 2 < tokens.size()) {
            return error(tokens[equals + 2].token.position, "expected the end of the line after the value of " +
                                                                quoted(name) + ", found " +
                                                                describe(tokens[equals + 2].token));
        }
        if (value.kind == Kind::String) {
            if (const auto fault = windows1252Fault(value.text, "the value of " + quoted(name))) {
                return error(value.position, *fault);
            }
            return setTag({name, value.text, first.position});
        }
        // Only an unquoted integer becomes a number; "5" in quotes was taken as text above. A
        // number out of range is an error and is not kept as text.
        if (value.kind == Kind::Word && isInteger(value.text)) {
            const auto number = integerValue(value.text);
            if (!number) return error(value.position, integerRangeFault(value.text));
            return setTag({name, *number, first.position});
        }
        // A missing value is reported at the equals sign, the last thing that was written.
        error(value.kind == Kind::End ? sign.position : value.position,
              "expected a number or a string as the value of " + quoted(name) + ", found " +
                  describe(value, "the end of the line"));
    }

    // A name assigned again keeps its place and takes the later value; "Agent Type" is preset.
    void setTag(SourceTag tag) {
        // Set even for "Agent Type", since an assigned tag has no place to go but a name block.
        needsBlock_ = true;
        const auto line = tag.position.line;
        // The index is the place the tag will take when it is pushed just below. Names are
        // compared exactly, but "desc" and "Agent Description" meet here as one tag, because
        // assignment() has replaced the short form.
        const auto [found, isNew] = tagLines_.try_emplace(tag.name, std::pair{tags_.size(), line});
        if (isNew) {
            tags_.push_back(std::move(tag));
            return;
        }
        auto& [index, firstLine] = found->second;
        if (firstLine != 0) {
            warning(tag.position, "the tag " + quoted(tag.name) + " is assigned again (first on line " +
                                      std::to_string(firstLine) + "); this later value is kept");
        } else {
            // The first assignment of a preset tag replaces it without a warning. Its line is
            // noted, so that the next one does warn.
            firstLine = line;
        }
        // Replaces the position along with the value, so later messages about the tag point at the
        // assignment that counts.
        tags_[index] = std::move(tag);
    }

    void command(const std::vector<DirectiveToken>& tokens) {
        const auto& word = tokens[0].token;
        if (word.kind != Kind::Word) {
            return error(word.position, "expected a directive or 'name = value', found " + describe(word));
        }
        std::vector<SourceToken> arguments;
        for (std::size_t i = 1; i < tokens.size(); ++i) arguments.push_back(tokens[i].token);
        // Directive words match in any mix of ASCII case; messages still show the word as written.
        const auto name = text::toLowerAscii(word.text);
        if (name == "pray-file") return prayFile(word, arguments);
        if (name == "c3-name") return c3Name(word, arguments);
        if (name == "ds-name") return nameBlock(word, "DSAG", arguments);
        if (name == "depend") return files(word, arguments, &Caos2PrayReader::depend);
        if (name == "attach") return files(word, arguments, &Caos2PrayReader::attach);
        if (name == "inline") return files(word, arguments, &Caos2PrayReader::inlineFile);
        if (name == "link") return files(word, arguments, &Caos2PrayReader::link);
        if (name == "rscr") return removeScriptFile(word, arguments);
        // The two names with seven characters are handled above, so this takes only four
        // characters and "-name". For `agnt-name` the part from index 4 matches and the block type
        // becomes "AGNT".
        if (name.size() == NAME_COMMAND_LENGTH && name.compare(BLOCK_TYPE_LENGTH, std::string::npos, "-name") == 0) {
            std::string type = word.text.substr(0, BLOCK_TYPE_LENGTH);
            std::transform(type.begin(), type.end(), type.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
            return nameBlock(word, type, arguments);
        }
        // Only a warning, so a script with directives unknown here can still build.
        warning(word.position, "the directive '" + word.text + "' is unknown and is ignored");
    }

    // Reports the fault itself, so callers just return on false.
    bool oneArgument(const SourceToken& command, const std::vector<SourceToken>& arguments) {
        if (arguments.size() == 1) return true;
        error(command.position, "'" + command.text + "' takes one argument, found " + std::to_string(arguments.size()));
        return false;
    }

    void prayFile(const SourceToken& command, const std::vector<SourceToken>& arguments) {
        if (!oneArgument(command, arguments)) return;
        if (prayFileLine_ != 0) {
            return error(command.position,
                         "'" + command.text + "' is given again (first on line " + std::to_string(prayFileLine_) + ")");
        }
        if (arguments[0].text.empty()) return error(arguments[0].position, "'" + command.text + "' needs a file name");
        // Noted only once the argument is accepted, so a directive refused for an empty name does
        // not make a later one count as a repeat.
        prayFileLine_ = command.position.line;
        result_.prayFile = arguments[0].text;
    }

    void c3Name(const SourceToken& command, const std::vector<SourceToken>& arguments) {
        if (!arguments.empty()) return nameBlock(command, "AGNT", arguments);
        // Without an argument the name comes from the latest accepted name directive of any type:
        // after `DS-Name "Egg"`, a bare C3-Name adds an AGNT block also named "Egg".
        if (!defaultName_) {
            return error(command.position, "'" + command.text +
                                               "' without a name takes the last name given, and none is given "
                                               "before it (give C3-Name NAME, or DS-Name or XXXX-Name first)");
        }
        names_.push_back({"AGNT", *defaultName_, command.position});
    }

    void nameBlock(const SourceToken& command, const std::string& type, const std::vector<SourceToken>& arguments) {
        if (!oneArgument(command, arguments)) return;
        const auto& name = arguments[0];
        if (const auto fault = blockNameFault(name.text)) return error(name.position, *fault);
        // Reached only with a name that passed the check, so c3Name() can use the default again
        // without checking it.
        names_.push_back({type, name.text, command.position});
        defaultName_ = name.text;
    }

    using FileCommand = void (Caos2PrayReader::*)(const SourceToken& command, const SourceToken& file,
                                                  const std::string& blockName);

    // Each argument names a file by a path whose last component becomes a block or dependency name.
    void files(const SourceToken& command, const std::vector<SourceToken>& arguments, FileCommand each) {
        if (arguments.empty()) return error(command.position, "'" + command.text + "' names no file");
        // A bad argument is reported and skipped, and the others on the line are still handled.
        for (const auto& file : arguments) {
            const auto blockName = lastPathComponent(file.text);
            // These are checked on the last component only: "sounds/" leaves an empty name and
            // "a/.." leaves "..", and neither names a file.
            if (blockName.empty() || blockName == "." || blockName == "..") {
                error(file.position, "'" + command.text + "' needs a file name, found " + quoted(file.text));
                continue;
            }
            if (const auto fault = blockNameFault(blockName)) {
                error(file.position, *fault);
                continue;
            }
            (this->*each)(command, file, blockName);
        }
    }

    void depend(const SourceToken&, const SourceToken& file, const std::string& blockName) {
        needsBlock_ = true;
        addDependency(file, blockName, true);
    }

    void attach(const SourceToken& command, const SourceToken& file, const std::string& blockName) {
        // A file refused by addFile() adds no dependency. One attached again gets through and
        // finds its dependency known, which is not warned about because addFile() has already done
        // so.
        if (addFile(command, file, blockName)) addDependency(file, blockName, false);
    }

    void inlineFile(const SourceToken& command, const SourceToken& file, const std::string& blockName) {
        addFile(command, file, blockName);
    }

    void link(const SourceToken&, const SourceToken& file, const std::string&) {
        needsBlock_ = true;
        // The name stays empty here, as "Script N" depends on the place in the list and is given
        // in sharedTags(). The path is kept whole for the caller to resolve.
        links_.push_back({"", FileReference{file.text}, file.position});
    }

    // A dependency named twice is listed once; `depend` of an attached file is only repeated.
    void addDependency(const SourceToken& file, const std::string& name, bool warnIfKnown) {
        // The name is entered before its category is known, which makes the test for a repeat and
        // the insertion one lookup.
        const auto [found, isNew] = dependencyLines_.try_emplace(name, file.position.line);
        if (!isNew) {
            if (warnIfKnown) {
                warning(file.position,
                        quoted(name) + " is a dependency already (line " + std::to_string(found->second) + ")");
            }
            return;
        }
        const auto category = pray::bestDependencyCategoryForFile(name);
        if (!category) {
            // Taken out again, or a later mention of the name would pass as a known dependency
            // although none is listed.
            dependencyLines_.erase(found);
            return error(file.position, "no dependency category fits " + quoted(name) +
                                            ": the game installs a dependency by its file's extension");
        }
        dependencies_.push_back({name, *category, file.position});
    }

    // False when the block name is another file's; a file attached again is one block.
    bool addFile(const SourceToken& command, const SourceToken& file, const std::string& blockName) {
        // As with tags, the index is the place the file is about to take in files_.
        const auto [found, isNew] = fileBlocks_.try_emplace(blockName, files_.size());
        if (isNew) {
            files_.push_back({"FILE", blockName, file.text, file.position});
            return true;
        }
        const auto& first = files_[found->second];
        const auto firstLine = std::to_string(first.position.line);
        // Paths are compared as written. "a/x.wav" and "b/x.wav" share the block name "x.wav" but
        // are different files, so the second is an error; the same path twice is only a warning.
        if (first.file == file.text) {
            warning(file.position,
                    quoted(file.text) + " is attached again (first on line " + firstLine + "); it is attached once");
            return true;
        }
        error(file.position, "'" + command.text + "' of " + quoted(file.text) + " and " + quoted(first.file) +
                                 " (line " + firstLine + ") would give two FILE blocks named " + quoted(blockName));
        return false;
    }

    void removeScriptFile(const SourceToken& command, const std::vector<SourceToken>& arguments) {
        // Set before the argument is checked, so a faulty directive still counts as a need for a
        // name block.
        needsBlock_ = true;
        if (!oneArgument(command, arguments)) return;
        if (removeFile_) {
            return error(command.position, "'" + command.text + "' is given again (first on line " +
                                               std::to_string(removeFile_->position.line) + ")");
        }
        const auto& file = arguments[0];
        if (file.text.empty()) return error(file.position, "'" + command.text + "' needs a file name");
        removeFile_ = SourceTag{"Remove script", FileReference{file.text}, command.position};
    }

    // Holds the checks that need the whole script, since an rscr section or a name directive may
    // come after the line it affects.
    void finish() {
        if (removeFile_ && removeScript_.start()) {
            error(removeFile_->position,
                  "the remove script is given twice: by this directive and by the rscr "
                  "section from line " +
                      std::to_string(removeScript_.start()->line));
        }
        // A script with only comments and attached or inlined files may go without a name, and
        // gives FILE blocks alone. Any CAOS, tag, dependency or link needs one, and so does a
        // script that yields no file. No single line is to blame, so the error points at the
        // start.
        if (names_.empty() && (needsBlock_ || files_.empty())) {
            error({1, 1}, "no block: give C3-Name, DS-Name or XXXX-Name");
        }
    }

    std::vector<SourceTag> sharedTags() const {
        const SourcePosition top{1, 1};
        // Works on a copy, so tags_ keeps only the preset and assigned tags, which come first in
        // the list.
        auto tags = tags_;
        tags.push_back({"Dependency Count", static_cast<std::int32_t>(dependencies_.size()), top});
        for (std::size_t i = 0; i < dependencies_.size(); ++i) {
            const auto number = std::to_string(i + 1);
            tags.push_back({"Dependency " + number, dependencies_[i].name, dependencies_[i].position});
            tags.push_back({"Dependency Category " + number, dependencies_[i].category, dependencies_[i].position});
        }
        // The script's own text is "Script 1", so with two links the count is 3 and the links are
        // "Script 2" and "Script 3".
        tags.push_back({"Script Count", static_cast<std::int32_t>(1 + links_.size()), top});
        tags.push_back({"Script 1", bytes::encodeUtf8(text_), top});
        for (std::size_t i = 0; i < links_.size(); ++i) {
            tags.push_back({"Script " + std::to_string(i + 2), links_[i].value, links_[i].position});
        }
        // When both kinds of remove script exist, finish() has already reported an error; the file
        // is used here, so the tag still appears once.
        if (removeFile_) {
            tags.push_back(*removeFile_);
        } else if (const auto& start = removeScript_.start()) {
            tags.push_back({"Remove script", bytes::encodeUtf8(removeScript_.text()), *start});
        }
        return tags;
    }

    std::vector<SourceBlock> blocks() {
        std::vector<SourceBlock> blocks;
        if (!names_.empty()) {
            const auto tags = sharedTags();
            const auto each = bytesOf(tags);
            // If one copy costs exactly MAX_SOURCE_BYTES, four blocks are allowed and the fifth
            // name is reported. If one copy exceeds the whole limit, none is allowed and the first
            // name is reported.
            const auto allowed = std::min(names_.size(), MAX_NAME_BLOCK_BYTES / each);
            if (allowed < names_.size()) {
                error(names_[allowed].position, "one name block too many: each holds a copy of the script's " +
                                                    std::to_string(each) +
                                                    " bytes of tags, and one script's name blocks may hold " +
                                                    std::to_string(MAX_NAME_BLOCK_BYTES) + " bytes in all");
            }
            for (std::size_t i = 0; i < allowed; ++i) {
                blocks.emplace_back(SourceGroup{names_[i].type, names_[i].name, tags, names_[i].position});
            }
        }
        // File blocks follow all name blocks, wherever their directives stood in the script.
        for (const auto& file : files_) blocks.emplace_back(file);
        return blocks;
    }

    std::u32string_view text_;
    std::string sourceName_;
    Caos2PraySource result_;
    MessageList errors_;
    MessageList warnings_;
    RemoveScriptCollector removeScript_;
    // Whether the script has anything that only a name block carries: CAOS, tags, scripts.
    bool needsBlock_ = false;
    // 0 until a Pray-File directive is accepted.
    std::size_t prayFileLine_ = 0;
    std::optional<std::string> defaultName_;
    std::vector<NameBlock> names_;
    std::vector<SourceTag> tags_;
    // Each assigned tag's index in tags_ and the line of its first assignment (0: preset).
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> tagLines_;
    std::vector<Dependency> dependencies_;
    std::unordered_map<std::string, std::size_t> dependencyLines_;
    std::vector<SourceInline> files_;
    std::unordered_map<std::string, std::size_t> fileBlocks_;  // index in files_ by block name
    std::vector<SourceTag> links_;
    std::optional<SourceTag> removeFile_;
};

}  // namespace

Caos2PraySource parseCaos2Pray(bytes::ByteSpan bytes, const std::string& sourceName) {
    // Kept in a local because the reader only views it. A failure to read the text is not caught
    // here and reaches the caller.
    const auto text = readSourceText(bytes, sourceName);
    return Caos2PrayReader(text, sourceName).run();
}

}  // namespace ovicraft::pray_source
