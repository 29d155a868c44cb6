#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compile/compile_data.hpp"

namespace ovicraft::cli {

// One cell of the verification table: the part letters still missing once the other
// gender's ATT files are counted.
struct VerificationCell {
    std::vector<char> missing;  // before sharing
    std::vector<char> left;     // after sharing
    bool shared = false;        // the other gender's ATT files cover some of the missing parts

    bool complete() const { return missing.empty(); }
    bool coveredByShared() const { return shared && left.empty(); }
};

VerificationCell verificationCell(const std::vector<char>& missing, const std::optional<std::vector<char>>& shared);

// "A-C, E-F": consecutive letters as runs, in upper case.
std::string partRuns(std::vector<char> letters);

// Ages 0 to 6, each with its male and female sprites and ATTs: "complete", "shared" or
// "missing A-C, E-F". Ages without files are left out; no statistics at all say so.
void printVerificationTable(const std::vector<compile::AgeGenderStats>& stats, std::ostream& out);
nlohmann::json verificationJson(const std::vector<compile::AgeGenderStats>& stats);

}  // namespace ovicraft::cli
