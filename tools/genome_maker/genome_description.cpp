/*
 * Turns a line-based text description into the bytes of a version-3 genome and of its companion.
 * Each line is split into words: the first picks the gene kind and the others become the body
 * bytes, which get a record header and are parsed alone before they join the file. The line number
 * travels through the helpers so that a fault can name its line. At the end the joined file is
 * parsed once more and passed through the genome compiler, whose output is the result.
 */
#include "genome_maker/genome_description.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "errors/exception.hpp"
#include "genetics/genome_compiler.hpp"
#include "genetics/genome_parser.hpp"

namespace ovicraft::genome_maker {

namespace {

using bytes::Bytes;

// Ties the word that opens a gene line to the type and subtype bytes written into its record.
struct Kind {
    std::string_view name;
    std::uint8_t type;
    std::uint8_t subType;
};

// The extent has to follow the list: an entry too many does not compile, but one too few leaves a
// kind with an empty name and type 0, subtype 0.
constexpr std::array<Kind, 19> kKinds{{
    {"brain-lobe", 0, 0},     {"brain-organ", 0, 1},
    {"brain-tract", 0, 2},    {"receptor", 1, 0},
    {"emitter", 1, 1},        {"reaction", 1, 2},
    {"half-lives", 1, 3},     {"initial-concentration", 1, 4},
    {"neuro-emitter", 1, 5},  {"stimulus", 2, 0},
    {"genus", 2, 1},          {"appearance", 2, 2},
    {"pose", 2, 3},           {"gait", 2, 4},
    {"instinct", 2, 5},       {"pigment", 2, 6},
    {"pigment-bleed", 2, 7},  {"facial-expression", 2, 8},
    {"organ", 3, 0},
}};

// The largest text width or repeat count: far above any gene body, and it keeps a typo from
// asking for gigabytes.
constexpr std::size_t kMaxRepeat = 4096;

// Being noreturn, it lets kindNamed end without a return value and lets callers go on as if the
// checked condition holds.
[[noreturn]] void fail(std::size_t line, const std::string& message) {
    throw Exception("line " + std::to_string(line) + ": " + message);
}

// The words are views into the caller's text and live only as long as it does. Quotes mean nothing
// here, so a text value cannot hold a space: "Mum Dad" becomes two words, and the first then fails
// for want of a closing quote.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
        // Blanks at the end of a line leave start at the end of the text, and no empty word is
        // added for them.
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    return words;
}

// Accepts decimal digits, or hexadecimal after a lower-case 0x, up to and including max. Parsing
// into an unsigned type refuses a sign, so "-1" fails; "12a" fails because parsing stops before
// the end of the word, and a bare "0x" because nothing is left of it.
std::size_t number(std::string_view word, std::size_t max, std::size_t line) {
    int base = 10;
    if (word.starts_with("0x")) {
        word.remove_prefix(2);
        base = 16;
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || value > max) {
        fail(line, "\"" + std::string(word) + "\" is not a number from 0 to " + std::to_string(max));
    }
    return value;
}

// One value word: a byte (12, 0xC0), a byte repeated (0*96), or text ("Mum", "Mum"/32).
void appendValue(std::string_view word, std::size_t line, Bytes& out) {
    if (word.starts_with('"')) {
        const auto close = word.find('"', 1);
        if (close == std::string_view::npos) fail(line, "text " + std::string(word) + " has no closing quote");
        const auto text = word.substr(1, close - 1);
        const auto rest = word.substr(close + 1);
        // Without a width the text takes its own length and gets no padding or terminator.
        std::size_t width = text.size();
        if (!rest.empty()) {
            if (!rest.starts_with('/')) fail(line, "unexpected \"" + std::string(rest) + "\" after text");
            width = number(rest.substr(1), kMaxRepeat, line);
            if (width < text.size()) fail(line, "text " + std::string(word) + " is longer than its width");
        }
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                fail(line, "text " + std::string(word) + " holds a character other than printable ASCII");
            }
        }
        out.insert(out.end(), text.begin(), text.end());
        // Pads with zero bytes up to the width: "Mum"/32 appends 3 characters and 29 zeros.
        out.resize(out.size() + (width - text.size()), 0);
        return;
    }
    const auto star = word.find('*');
    if (star == std::string_view::npos) {
        out.push_back(static_cast<std::uint8_t>(number(word, 255, line)));
        return;
    }
    const auto value = static_cast<std::uint8_t>(number(word.substr(0, star), 255, line));
    // The byte stands before the star and the count after it, so 7*2 appends 7, 7. A count of 0
    // appends nothing.
    out.resize(out.size() + number(word.substr(star + 1), kMaxRepeat, line), value);
}

const Kind& kindNamed(std::string_view name, std::size_t line) {
    for (const auto& kind : kKinds) {
        if (kind.name == name) return kind;
    }
    fail(line, "unknown gene kind \"" + std::string(name) + "\"");
}

// A gene record as a version-3 file holds it: marker, type, subtype, number, generation 0,
// switch-on time 0, flags 0, mutation weighting 128 and variant 0, then the body.
Bytes geneRecord(const Kind& kind, std::uint8_t number, const Bytes& body) {
    Bytes out{'g', 'e', 'n', 'e', kind.type, kind.subType, number, 0, 0, 0, 128, 0};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Reads one record strictly in a genome of its own, so that a body of the wrong length or
// with a bad value is blamed on its line.
void checkRecord(const Bytes& record, std::size_t line) {
    Bytes alone{'d', 'n', 'a', '3'};
    alone.insert(alone.end(), record.begin(), record.end());
    alone.insert(alone.end(), {'g', 'e', 'n', 'd'});
    // Only the exception matters here; the parsed genome is dropped. The parser's message is kept
    // and gets the line number in front.
    try {
        (void)genetics::GenomeParser::parseGenome(alone, genetics::ParseMode::Strict);
    } catch (const Exception& e) {
        fail(line, e.what());
    }
}

}  // namespace

BuiltGenome buildGenome(std::string_view description) {
    Bytes file{'d', 'n', 'a', '3'};
    BuiltGenome built;
    // The next free gene number for each type and subtype. A kind seen for the first time starts
    // at 0, because the map creates missing entries as zero.
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::size_t> numbers;
    std::size_t genes = 0;
    std::size_t lineNumber = 0;
    while (!description.empty()) {
        // Counted before blank and comment lines are skipped, so the numbers agree with those of a
        // text editor.
        ++lineNumber;
        const auto newline = description.find('\n');
        auto line = description.substr(0, newline);
        description.remove_prefix(newline == std::string_view::npos ? description.size() : newline + 1);
        // splitWords does not treat a carriage return as a blank, so one left here would stick to
        // the last word and spoil its value.
        if (line.ends_with('\r')) line.remove_suffix(1);
        const auto words = splitWords(line);
        // A # opens a comment only at the start of the first word. Later in a line it is read as a
        // value and fails as a number.
        if (words.empty() || words[0].starts_with('#')) continue;

        Bytes values;
        for (std::size_t k = 1; k < words.size(); ++k) appendValue(words[k], lineNumber, values);
        // Companion lines are handled before the genus check, so they may stand anywhere, even
        // above the first gene. Their bytes are joined in the order of the lines.
        if (words[0] == "companion") {
            built.companion.insert(built.companion.end(), values.begin(), values.end());
            continue;
        }
        const auto& kind = kindNamed(words[0], lineNumber);
        if (genes == 0 && kind.name != "genus") fail(lineNumber, "the first gene must be the genus gene");
        auto& next = numbers[{kind.type, kind.subType}];
        // The counter is wider than the byte it fills so that 256 can be seen here instead of
        // wrapping to 0. Numbers 0 to 255 are given out, and the 257th gene of a kind fails.
        if (next > 255) fail(lineNumber, "more than 256 genes of kind " + std::string(kind.name));
        const auto record = geneRecord(kind, static_cast<std::uint8_t>(next++), values);
        checkRecord(record, lineNumber);
        file.insert(file.end(), record.begin(), record.end());
        ++genes;
    }
    if (genes == 0) throw Exception("the description holds no gene");
    file.insert(file.end(), {'g', 'e', 'n', 'd'});
    const auto genome = genetics::GenomeParser::parseGenome(file, genetics::ParseMode::Strict);
    built.genome = genetics::GenomeCompiler::compile(genome, false);
    return built;
}

}  // namespace ovicraft::genome_maker
