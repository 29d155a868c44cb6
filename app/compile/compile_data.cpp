#include "compile/compile_data.hpp"

#include <algorithm>

namespace ovicraft::compile {

namespace {

std::vector<char> partsWithout(const std::vector<char>& present) {
    std::vector<char> missing;
    for (const char part : ALL_PARTS) {
        if (std::ranges::find(present, part) == present.end()) missing.push_back(part);
    }
    return missing;
}

std::string lettersText(const std::vector<char>& letters) {
    std::string text = "[";
    for (std::size_t k = 0; k < letters.size(); ++k) {
        if (k) text += ", ";
        text += letters[k];
    }
    return text + "]";
}

}  // namespace

std::vector<char> AgeGenderStats::missingSprites() const { return partsWithout(sprites); }

std::vector<char> AgeGenderStats::missingAtts() const { return partsWithout(atts); }

std::string toString(const AgeGenderStats& stats) {
    return "AgeGenderStats(gender=" + std::to_string(stats.gender) + ", age=" + std::to_string(stats.age) +
           ", sprites=" + lettersText(stats.sprites) + ", atts=" + lettersText(stats.atts) +
           ", shared=" + (stats.shared ? lettersText(*stats.shared) : "null") + ")";
}

creatures::BreedKey CompileData::breedKey() const {
    return creatures::BreedKey{.genus = breedSlot.genus, .breed = breedSlot.breed};
}

std::string bracketedList(const std::vector<std::string>& items) {
    std::string text = "[";
    for (std::size_t k = 0; k < items.size(); ++k) text += (k ? ", " : "") + items[k];
    return text + "]";
}

MissingCompileParametersException::MissingCompileParametersException(std::vector<std::string> missing)
    : MissingCompileParametersException(missing, "Missing compile parameters: " + bracketedList(missing)) {}

MissingCompileParametersException::MissingCompileParametersException(std::vector<std::string> missing,
                                                                     const std::string& message)
    : Exception(message), missing_(std::move(missing)) {}

}  // namespace ovicraft::compile
