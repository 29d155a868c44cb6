/*
 * Renders a parsed C1 or C2 COB as plain text on the stream it is given. The C1 and C2 printers
 * walk the structure in its stored order and leave scripts, agents and warnings to shared helpers.
 * Texts stored in the COB pass through one quoting helper, which converts them to UTF-8 before
 * escaping them, and sizes pass through one counting helper. No state is kept between calls.
 */
#include "cli/cob_listing.hpp"

#include "cli/cob_json.hpp"
#include "cli/sha256_digest.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// The conversion has to come first, so that the terminal escaping works on UTF-8 and not on raw
// Windows-1252 bytes.
std::string quoted(const std::string& stored) { return text::quotedForTerminal(cobText(stored)); }

// Exactly 1 takes the singular, so 0 gives "0 bytes" and 1 gives "1 byte".
std::string plural(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Year, month and day as the file gives them, whatever they are.
std::string date(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
    return "year " + std::to_string(year) + ", month " + std::to_string(month) + ", day " + std::to_string(day);
}

// The count line is printed even for an empty list. Scripts are numbered from 1, and their sizes
// are the bytes as stored, not the characters after conversion to UTF-8.
void printScripts(const std::string& kind, const std::vector<std::string>& scripts, std::ostream& out) {
    out << "  " << kind << ": " << scripts.size() << '\n';
    for (std::size_t k = 0; k < scripts.size(); ++k) {
        out << "    " << k + 1 << ": " << plural(scripts[k].size(), "byte", "bytes") << '\n';
    }
}

// Without warnings not even the heading or its blank line is printed.
void printWarnings(const std::vector<std::string>& warnings, std::ostream& out) {
    if (warnings.empty()) return;
    out << "\nWarnings: " << warnings.size() << '\n';
    for (const auto& warning : warnings) out << "  " << text::escapeForTerminal(warning) << '\n';
}

// The number is a display number from 1, which the caller derives from the agent's index.
void printAgent(std::size_t number, const cob::C2Agent& agent, std::ostream& out) {
    out << "\nAgent " << number << ": " << quoted(agent.name) << " (block at byte " << agent.offset << ")\n"
        << "  description " << quoted(agent.description) << '\n'
        << "  expiry " << date(agent.expiryYear, agent.expiryMonth, agent.expiryDay) << '\n'
        << "  quantity remaining " << agent.quantityRemaining << ", last used " << agent.lastUsed
        << ", reuse interval " << agent.reuseInterval << '\n'
        << "  install script " << plural(agent.installScript.size(), "byte", "bytes") << ", remove script "
        << plural(agent.removeScript.size(), "byte", "bytes") << '\n';
    printScripts("event scripts", agent.eventScripts, out);
    out << "  dependencies: " << agent.dependencies.size() << '\n';
    for (const auto& dependency : agent.dependencies) {
        // The numeric type stands beside the kind because different types can share the kind
        // "unknown".
        out << "    " << c2FileKind(dependency.type) << " (type " << dependency.type << ") " << quoted(dependency.name)
            << '\n';
    }
    // Missing pixels mean that there is no thumbnail; width and height are not consulted for that.
    if (agent.thumbnail.pixels.empty()) {
        out << "  thumbnail: none\n";
    } else {
        out << "  thumbnail " << agent.thumbnail.width << " x " << agent.thumbnail.height << " pixels\n";
    }
}

}  // namespace

// The removal flag changes two labels, the layout's name and the heading of the install scripts.
// An RCB is otherwise listed from the same fields as a C1 COB.
void printC1CobListing(const std::string& path, std::uint64_t size, const cob::C1Cob& cob, bool removal,
                       std::ostream& out) {
    out << text::escapeForTerminal(path) << ": " << (removal ? "RCB (C1 COB layout)" : "C1 COB") << ", "
        << plural(size, "byte", "bytes") << "\n\n"
        << "Name " << quoted(cob.name) << '\n'
        << "  description " << (cob.description ? quoted(*cob.description) : "(none)") << '\n'
        << "  expiry " << date(cob.expiryYear, cob.expiryMonth, cob.expiryDay) << '\n'
        << "  quantity available " << cob.quantityAvailable << ", quantity used " << cob.quantityUsed
        << ", sprinkle " << cob.sprinkle << '\n';
    printScripts("object scripts", cob.objectScripts, out);
    printScripts(removal ? "removal scripts" : "install scripts", cob.installScripts, out);
    if (cob.picture.pixels.empty()) {
        out << "  picture: none\n";
    } else {
        out << "  picture " << cob.picture.width << " x " << cob.picture.height << " pixels\n";
    }
    printWarnings(cob.warnings, out);
}

void printC2CobListing(const std::string& path, std::uint64_t size, const cob::C2Cob& cob, std::ostream& out) {
    out << text::escapeForTerminal(path) << ": C2 COB, " << plural(size, "byte", "bytes") << ", "
        << plural(cob.agents.size(), "agent", "agents") << ", " << plural(cob.files.size(), "file", "files") << ", "
        << plural(cob.authors.size(), "author block", "author blocks") << '\n';
    for (std::size_t k = 0; k < cob.agents.size(); ++k) printAgent(k + 1, cob.agents[k], out);
    for (std::size_t k = 0; k < cob.files.size(); ++k) {
        const auto& file = cob.files[k];
        // The hash covers the attached file's whole data, so it can be compared with a file on
        // disk without unpacking the COB.
        out << "\nFile " << k + 1 << ": " << c2FileKind(file.type) << " (type " << file.type << ") "
            << quoted(file.name) << " (block at byte " << file.offset << ")\n"
            << "  size " << plural(file.data.size(), "byte", "bytes") << ", sha256 " << sha256Hex(file.data) << '\n';
    }
    for (const auto& author : cob.authors) {
        // The braces turn version and revision into int before printing: a one-byte integer type
        // would go to the stream as a character, and a narrowing conversion in braces would not
        // compile.
        out << "\nAuthor " << quoted(author.name) << " (block at byte " << author.offset << ")\n"
            << "  created " << date(author.creationYear, author.creationMonth, author.creationDay) << ", version "
            << int{author.version} << "." << int{author.revision} << '\n'
            << "  e-mail " << quoted(author.email) << ", URL " << quoted(author.url) << '\n'
            << "  comments " << quoted(author.comments) << '\n';
    }
    printWarnings(cob.warnings, out);
}

}  // namespace ovicraft::cli
