/*
 * Splits a module into lines, collects its imports and exports, and edits the lines so that they
 * can stand inside a function. It is no full JavaScript parser: import and export statements are
 * recognised only at the very start of a line, and a small cursor reads the few forms that are
 * allowed. Import lines are emptied and the word export is cut off, but no line is ever removed,
 * because the source map relies on the line positions. A form outside the supported ones raises an
 * exception with the module and line.
 */
#include "page_bundler/page_module.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "errors/exception.hpp"

namespace ovicraft::tools {

namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the line starts with the keyword as a whole word.
bool startsWithWord(std::string_view line, std::string_view word) {
    // "import{" counts as the word import, while "importer" does not.
    return line.starts_with(word) && (line.size() == word.size() || !isNameChar(line[word.size()]));
}

// Called like a function to report a fault at a fixed place. Because the call never returns, code
// after a failed check may use the optional it tested.
class ModuleFault {
public:
    ModuleFault(const std::string& name, int line) : where_(name + ":" + std::to_string(line) + ": ") {}
    [[noreturn]] void operator()(const std::string& fault) const { throw Exception(where_ + fault); }

private:
    std::string where_;
};

// A cursor over the text of one import statement (without its semicolon).
class StatementReader {
public:
    // Holds only a view, so the statement must outlive the reader. The reading methods skip blanks
    // and line breaks first and, when the wanted item is not there, consume nothing more, so the
    // caller can try another.
    explicit StatementReader(std::string_view text) : text_(text) {}

    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    }
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::optional<std::string> name() {
        skipSpace();
        if (at_ >= text_.size() || !isNameStart(text_[at_])) return std::nullopt;
        const auto start = at_;
        while (at_ < text_.size() && isNameChar(text_[at_])) ++at_;
        return std::string(text_.substr(start, at_ - start));
    }
    // Takes everything up to the next quote of the same kind; a backslash has no special meaning.
    std::optional<std::string> quoted() {
        skipSpace();
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return std::nullopt;
        const char quote = text_[at_];
        const auto end = text_.find(quote, at_ + 1);
        if (end == std::string_view::npos) return std::nullopt;
        const auto value = std::string(text_.substr(at_ + 1, end - at_ - 1));
        at_ = end + 1;
        return value;
    }
    bool atEnd() {
        skipSpace();
        return at_ == text_.size();
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// "./name.js" names a module of the same folder; anything else is refused.
std::optional<std::string> sameFolderModule(const std::string& specifier) {
    if (!specifier.starts_with("./") || !specifier.ends_with(".js")) return std::nullopt;
    const auto file = specifier.substr(2);
    // "./log.js" gives "log.js". The length test refuses a bare ".js", and since a slash is not an
    // accepted character, subfolders and parent folders are refused too.
    const bool plain = file.size() > 3 && std::all_of(file.begin(), file.end(), [](char c) {
        return isNameChar(c) || c == '-' || c == '.';
    });
    if (!plain || file.front() == '.') return std::nullopt;
    return file;
}

constexpr char IMPORT_FORM[] = "only `import { name, name as other } from \"./module.js\";` is supported";

ModuleImport parseImport(std::string_view statement, int line, const ModuleFault& fail) {
    StatementReader reader(statement);
    // The caller has already matched this word, so it is just stepped over.
    reader.name();  // "import"
    if (!reader.take('{')) fail(IMPORT_FORM);
    ModuleImport result{{}, {}, line};
    // Names separated by commas, a trailing comma allowed.
    while (!reader.take('}')) {
        const auto exported = reader.name();
        if (!exported) fail(IMPORT_FORM);
        // Without an alias the local name is the exported one: { a, b as c } binds a to a and b to
        // c.
        auto local = *exported;
        if (const auto word = reader.name()) {
            if (*word != "as") fail(IMPORT_FORM);
            const auto alias = reader.name();
            if (!alias) fail(IMPORT_FORM);
            local = *alias;
        }
        result.bindings.push_back({*exported, local});
        // Back to the loop's condition, which accepts a closing brace right after the comma. The
        // same condition lets an empty list through.
        if (reader.take(',')) continue;
        if (reader.take('}')) break;
        fail(IMPORT_FORM);
    }
    const auto from = reader.name();
    const auto specifier = reader.quoted();
    // A missing word leaves from empty, and an empty optional never equals "from", so that case
    // needs no check of its own.
    if (from != "from" || !specifier || !reader.atEnd()) fail(IMPORT_FORM);
    const auto module = sameFolderModule(*specifier);
    if (!module) fail("only modules of the same folder can be imported (\"./name.js\"), not \"" + *specifier + "\"");
    result.from = *module;
    return result;
}

// The declaration after `export`: its name, or none when it is not one the bundle can keep.
std::optional<std::string> exportedName(std::string_view declaration) {
    // For " async function* f() {" the reader passes async, function and the star, and returns f.
    // The star is optional, so the result of taking it is ignored. "default" or an opening brace
    // matches no branch and gives none, as does a destructuring const, which has no name after the
    // keyword.
    StatementReader reader(declaration);
    auto word = reader.name();
    if (word == "async") word = reader.name();
    if (word == "function") {
        reader.take('*');
        return reader.name();
    }
    if (word == "class" || word == "const") return reader.name();
    return std::nullopt;
}

// import(...) and import.meta anywhere in the line; they have no meaning in a classic script.
bool usesImportExpression(std::string_view line) {
    // A plain text search, so an import( inside a comment or string counts as well. Names that
    // merely end in import, such as reimport(, and members such as x.import( are passed over.
    for (auto at = line.find("import"); at != std::string_view::npos; at = line.find("import", at + 1)) {
        if (at > 0 && (isNameChar(line[at - 1]) || line[at - 1] == '.')) continue;
        auto next = at + 6;
        while (next < line.size() && (line[next] == ' ' || line[next] == '\t')) ++next;
        if (next < line.size() && (line[next] == '(' || line[next] == '.')) return true;
    }
    return false;
}

// A newline at the end of the text adds no empty line, and an empty text gives no lines. A
// carriage return before the newline is dropped.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        auto line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

PageModule readPageModule(const std::string& name, const std::string& text) {
    PageModule module{name, {}, {}, splitLines(text)};
    // A reference into the result, so the edits below are what the bundle gets.
    auto& lines = module.lines;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int lineNumber = static_cast<int>(k) + 1;
        const ModuleFault fail(name, lineNumber);
        const std::string_view line = lines[k];
        if (line.find(MODULE_TABLE) != std::string_view::npos) {
            fail(std::string("the name ") + MODULE_TABLE + " belongs to the bundle");
        }
        if (usesImportExpression(line)) fail("import() and import.meta are not supported in the page's modules");
        // Looks at the start of the line only, so an indented await inside an async function
        // passes.
        if (startsWithWord(line, "await")) fail("top-level await is not supported in the page's modules");
        if (startsWithWord(line, "import")) {
            // The statement runs to its semicolon, which ends its last line.
            std::string statement;
            auto last = k;
            for (; last < lines.size(); ++last) {
                const auto semicolon = lines[last].find(';');
                if (semicolon != std::string::npos) {
                    // Nothing may follow on its line but a comment.
                    auto rest = std::string_view(lines[last]).substr(semicolon + 1);
                    // With only blanks left the search gives npos, which the minimum turns into
                    // the length of the rest, leaving it empty.
                    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
                    if (!rest.empty() && !rest.starts_with("//")) fail(IMPORT_FORM);
                    statement += lines[last].substr(0, semicolon);
                    break;
                }
                // The newline keeps words of neighbouring lines apart; the reader skips it like a
                // blank.
                statement += lines[last] + "\n";
            }
            // No semicolon up to the end of the module.
            if (last == lines.size()) fail(IMPORT_FORM);
            module.imports.push_back(parseImport(statement, lineNumber, fail));
            // Emptied and not erased, so later lines keep their numbers. The bundle binds the
            // imported names itself, from the collected imports.
            for (auto blank = k; blank <= last; ++blank) lines[blank].clear();
            k = last;
            continue;
        }
        if (startsWithWord(line, "export")) {
            const auto exported = exportedName(line.substr(6));
            if (!exported) fail("only `export` of a function, class or const is supported in the page's modules");
            if (std::find(module.exports.begin(), module.exports.end(), *exported) != module.exports.end()) {
                fail(*exported + " is exported twice");
            }
            module.exports.push_back(*exported);
            // "export const A = 1;" becomes " const A = 1;". The view named line points into the
            // old text and must not be used after this.
            lines[k] = lines[k].substr(6);
        }
    }
    return module;
}

}  // namespace ovicraft::tools
