/*
 * Answers questions about a compile's input: which parts an age and gender lack, which slot the
 * egg ends up in, and which files belong to a slot. Slot matching goes through breed keys, with
 * the key parsed from a file name compared against one holding just genus and breed.
 */
#include "compile/compile_data.hpp"

#include <algorithm>

#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::compile {

namespace {

// The result follows the order of ALL_PARTS, not of `present`; {'C', 'A'} gives B, then D to N.
// Lower-case letters match nothing.
std::vector<char> partsWithout(const std::vector<char>& present) {
    std::vector<char> missing;
    for (const char part : ALL_PARTS) {
        if (std::ranges::find(present, part) == present.end()) missing.push_back(part);
    }
    return missing;
}

}  // namespace

std::vector<char> AgeGenderStats::missingSprites() const { return partsWithout(sprites); }

std::vector<char> AgeGenderStats::missingAtts() const { return partsWithout(atts); }

creatures::BreedKey CompileData::breedKey() const { return slotKeyOf(breedSlot); }

genome::BreedSlot CompileData::targetSlot() const { return asSlot.value_or(breedSlot); }

bool CompileData::isReslotted() const {
    const auto target = targetSlot();
    // An asSlot of the same genus with breed "A" against "a" is no move, so the files keep their
    // names.
    return target.genus != breedSlot.genus || text::toLowerAscii(target.breed) != text::toLowerAscii(breedSlot.breed);
}

creatures::BreedKey slotKeyOf(const genome::BreedSlot& slot) {
    return creatures::BreedKey{.genus = slot.genus, .breed = slot.breed};
}

bool isPartOfSlot(const std::string& path, const creatures::BreedKey& slotKey) {
    const auto key = creatures::BreedKey::fromFileName(paths::PathUtil::getLastPathComponent(path).value_or(path));
    // Age and gender are cleared so that they cannot prevent a match with a key that has neither.
    // A name that does not parse as a breed file gives no key and so is no part of the slot.
    return key && key->copyWithAgeGroup(std::nullopt).copyWithGender(std::nullopt).isGenericMatchFor(slotKey);
}

std::vector<std::string> filesOfSlot(const std::vector<std::string>& files, const genome::BreedSlot& slot) {
    const auto slotKey = slotKeyOf(slot);
    std::vector<std::string> ofSlot;
    for (const auto& path : files) {
        if (isPartOfSlot(path, slotKey)) ofSlot.push_back(path);
    }
    return ofSlot;
}

std::string bracketedList(const std::vector<std::string>& items) {
    std::string text = "[";
    for (std::size_t k = 0; k < items.size(); ++k) text += (k ? ", " : "") + items[k];
    return text + "]";
}

// `missing` is copied, not moved, into the other constructor: argument order is unspecified, so a
// move could empty it before bracketedList reads it.
MissingCompileParametersException::MissingCompileParametersException(std::vector<std::string> missing)
    : MissingCompileParametersException(missing, "Missing compile parameters: " + bracketedList(missing)) {}

MissingCompileParametersException::MissingCompileParametersException(std::vector<std::string> missing,
                                                                     const std::string& message)
    : Exception(message), missing_(std::move(missing)) {}

}  // namespace ovicraft::compile
