/*
 * Turns per-age, per-gender file statistics into a text table or a JSON array of what each breed
 * slot still lacks. Both outputs start from rowsOf, which looks up male and female entries for
 * each age and has verificationCell subtract the parts the other gender covers. cellText and
 * cellJson then put the resulting cells into words or JSON. A gender without an entry stays apart
 * from one with nothing missing: "-" in the table, null in the JSON.
 */
#include "cli/verification_table.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace ovicraft::cli {

namespace {

constexpr int AGES = 7;
constexpr std::array<int, 2> GENDERS{1, 2};

// The first match wins. The pointer leads into `stats` itself, so it is valid only while that
// vector lives unchanged.
const compile::AgeGenderStats* entryFor(const std::vector<compile::AgeGenderStats>& stats, int age, int gender) {
    const auto found =
        std::ranges::find_if(stats, [&](const compile::AgeGenderStats& s) { return s.age == age && s.gender == gender; });
    return found == stats.end() ? nullptr : &*found;
}

// Only the parts still left are named: with A and B missing and A shared, the cell reads "missing
// B".
std::string cellText(const VerificationCell& cell) {
    if (cell.complete()) return "complete";
    if (cell.coveredByShared()) return "shared";
    return "missing " + partRuns(cell.left);
}

nlohmann::json cellJson(const VerificationCell& cell) {
    nlohmann::json json;
    json["status"] = cell.complete() ? "complete" : cell.coveredByShared() ? "shared" : "missing";
    // Lists what is left after sharing, so it is empty for "shared" as well as for "complete".
    json["missing"] = nlohmann::json::array();
    for (const char c : cell.left) json["missing"].push_back(std::string(1, c));
    // Can be true beside the status "missing", when sharing covered only some of the parts.
    json["sharedFromOtherGender"] = cell.shared;
    return json;
}

struct Row {
    int age;
    std::array<std::optional<std::array<VerificationCell, 2>>, 2> genders;  // male, female: sprites, ATTs
};

std::vector<Row> rowsOf(const std::vector<compile::AgeGenderStats>& stats) {
    std::vector<Row> rows;
    for (int age = 0; age < AGES; ++age) {
        Row row{age, {}};
        for (std::size_t g = 0; g < GENDERS.size(); ++g) {
            const auto* entry = entryFor(stats, age, GENDERS[g]);
            if (!entry) continue;
            // Sprites get no shared list, so their cell can never read "shared"; only ATTs are
            // borrowed between genders.
            row.genders[g] = std::array<VerificationCell, 2>{verificationCell(entry->missingSprites(), std::nullopt),
                                                             verificationCell(entry->missingAtts(), entry->shared)};
        }
        if (row.genders[0] || row.genders[1]) rows.push_back(row);
    }
    return rows;
}

std::string padded(const std::string& text, std::size_t width) {
    // Two spaces always follow the text, so neighbouring columns never touch.
    return text.size() >= width ? text + "  " : text + std::string(width - text.size() + 2, ' ');
}

}  // namespace

VerificationCell verificationCell(const std::vector<char>& missing, const std::optional<std::vector<char>>& shared) {
    VerificationCell cell{missing, missing, false};
    // Example: missing {a, b, c} with shared {b} leaves {a, c} and sets `shared`; with shared {x}
    // nothing is erased and it stays false.
    if (!missing.empty() && shared && !shared->empty()) {
        std::erase_if(cell.left, [&](char c) { return std::ranges::find(*shared, c) != shared->end(); });
        cell.shared = cell.left.size() != missing.size();
    }
    return cell;
}

std::string partRuns(std::vector<char> letters) {
    for (auto& c : letters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::ranges::sort(letters);
    std::string text;
    // Example: sorted A B C E F gives the run A to C, then E to F: "A-C, E-F". A repeated letter
    // is not a successor of itself, so it starts a run of its own.
    for (std::size_t k = 0; k < letters.size();) {
        auto end = k;
        while (end + 1 < letters.size() && letters[end + 1] == letters[end] + 1) ++end;
        if (!text.empty()) text += ", ";
        text += letters[k];
        if (end > k) {
            text += '-';
            text += letters[end];
        }
        k = end + 1;
    }
    return text;
}

void printVerificationTable(const std::vector<compile::AgeGenderStats>& stats, std::ostream& out) {
    const auto rows = rowsOf(stats);
    if (rows.empty()) {
        out << "No files defined for project and breed slot\n";
        return;
    }
    const std::array<std::string, 5> headings{"Age", "Male sprites", "Male ATTs", "Female sprites", "Female ATTs"};
    std::vector<std::array<std::string, 5>> lines{headings};
    for (const auto& row : rows) {
        std::array<std::string, 5> line{"Age " + std::to_string(row.age), "-", "-", "-", "-"};
        for (std::size_t g = 0; g < 2; ++g) {
            if (!row.genders[g]) continue;
            line[1 + 2 * g] = cellText((*row.genders[g])[0]);
            line[2 + 2 * g] = cellText((*row.genders[g])[1]);
        }
        lines.push_back(line);
    }
    std::array<std::size_t, 5> widths{};
    for (const auto& line : lines) {
        for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].size());
    }
    for (const auto& line : lines) {
        std::string text;
        // The last column is left out here and written unpadded, so no line ends in spaces.
        for (std::size_t c = 0; c + 1 < line.size(); ++c) text += padded(line[c], widths[c]);
        out << text << line.back() << '\n';
    }
}

nlohmann::json verificationJson(const std::vector<compile::AgeGenderStats>& stats) {
    auto json = nlohmann::json::array();
    for (const auto& row : rowsOf(stats)) {
        nlohmann::json entry{{"age", row.age}};
        for (std::size_t g = 0; g < 2; ++g) {
            const auto* gender = g == 0 ? "male" : "female";
            if (!row.genders[g]) {
                entry[gender] = nullptr;
                continue;
            }
            entry[gender] = {{"sprites", cellJson((*row.genders[g])[0])}, {"atts", cellJson((*row.genders[g])[1])}};
        }
        json.push_back(entry);
    }
    return json;
}

}  // namespace ovicraft::cli
