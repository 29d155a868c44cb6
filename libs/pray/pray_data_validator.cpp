/*
 * Checks PRAY data and gathers the problems into one list instead of stopping at the first. The
 * list starts with the parse errors, and the language, block and inline file checks each append to
 * it, so the order of calls is the order of the report. A block with tags gets its own
 * BlockChecks, which holds the tags by value and shares that list. Dependencies and scripts are
 * both checked by comparing a declared count with the numbers in tag names, through
 * missingNumbers() and listed().
 */
#include "pray/pray_data_validator.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "text/string_util.hpp"
#include "pray/block_with_tags.hpp"
#include "pray/dependency_category.hpp"
#include "pray/language_format.hpp"
#include "pray/tag_name_pattern.hpp"

namespace ovicraft::pray {

namespace {

struct Position {
    std::int32_t line = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

Position at(const TextValue& value) { return {value.lineNumber, value.startIndex, value.endIndex}; }
Position atName(const Tag& tag) { return at(tagBase(tag).tagRange); }
Position atValue(const Tag& tag) { return at(tagBase(tag).valueRange); }

// Makes an error of type E with the fields the error types here share; fields of one type, such as
// duplicateTag or language, are left for the caller to set.
template <class E>
E positioned(std::string message, Position position, const std::string& fullFilePath) {
    E error;
    error.message = std::move(message);
    error.lineNumber = position.line;
    error.startIndex = position.start;
    error.endIndex = position.end;
    error.fullFilePath = fullFilePath;
    return error;
}

// A count tag may claim far more numbers than its block holds tags ("Dependency Count"
// 2147483647): the missing numbers are worked out from the tags that are there, and a
// message lists only the first of them.
constexpr std::size_t MAX_LISTED_NUMBERS = 100;

struct MissingNumbers {
    std::vector<std::int64_t> first;  // ascending, at most MAX_LISTED_NUMBERS
    std::int64_t total = 0;
};

// Numbers 1..count that are not in `present` (normalised number texts).
MissingNumbers missingNumbers(std::int64_t count, const std::unordered_set<std::string>& present) {
    if (count < 1) return {};
    std::vector<std::int64_t> inRange;
    for (const auto& number : present) {
        // Numbers above the count are dropped while still text, so std::stoll does not meet one
        // too long for it. What is left lies in 1..count, each number once because the set holds
        // normalised texts.
        if (number != "0" && !numberAbove(number, count)) inRange.push_back(std::stoll(number));
    }
    std::sort(inRange.begin(), inRange.end());
    MissingNumbers missing;
    // The total comes from subtraction, not from walking up to the count: 5 with 2 and 4 present
    // gives 5 - 2 = 3.
    missing.total = count - static_cast<std::int64_t>(inRange.size());
    std::int64_t next = 1;
    const auto listUpTo = [&](std::int64_t end) {
        for (; next < end && missing.first.size() < MAX_LISTED_NUMBERS; ++next) missing.first.push_back(next);
    };
    // Lists the gap before each present number, then the tail. For count 5 with 2 and 4 present,
    // it adds 1, then 3, and the last call adds 5. The numbers must be ascending, or next would
    // move back and list some twice. Once the list is full, further gaps add nothing.
    for (const auto number : inRange) {
        listUpTo(number);
        next = number + 1;
    }
    // The end is exclusive, hence count + 1; in 64 bits this fits even for the count 2147483647.
    listUpTo(count + 1);
    return missing;
}

// "[2, 3]"; when there are more than are listed, the first ones and how many more:
// "[1, 2, 3, ..., 100] and 2147483547 more" with all hundred written out.
std::string listed(const MissingNumbers& missing) {
    std::string out = "[";
    for (const auto number : missing.first) {
        if (out.size() > 1) out += ", ";
        out += std::to_string(number);
    }
    out += "]";
    const auto rest = missing.total - static_cast<std::int64_t>(missing.first.size());
    if (rest > 0) out += " and " + std::to_string(rest) + " more";
    return out;
}

// Reads the whole text as a decimal number or gives nothing: "12" and "-3" work, while "", "12a",
// "+3", " 3" and values beyond 32 bits do not.
std::optional<std::int32_t> parseInt32(std::string_view text) {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return value;
}

// The checks of one tag block, adding to the shared list.
class BlockChecks {
public:
    // The block, path and error list are held by reference and must outlive this object. The tags
    // are held by value, and the checks keep pointers into tags_, so that vector must not change
    // while they run.
    BlockChecks(const BlockWithTags& block, const std::string& fullFilePath, std::vector<PrayValidationError>& errors)
        : block_(block), tags_(block.tags()), path_(fullFilePath), errors_(errors) {}

    void run() {
        duplicates();
        dependencies();
        scripts();
    }

private:
    struct Dependency {
        std::string number;  // normalised
        const Tag* file = nullptr;
        const Tag* category = nullptr;
        // dependencyPairs() sets at least one of the two pointers, so the category is there when
        // the file is not.
        Position position() const { return atName(file != nullptr ? *file : *category); }
    };

    template <class E>
    void add(std::string message, Position position) {
        auto error = positioned<E>(std::move(message), position, path_);
        error.blockTag = block_.blockTag;
        error.blockName = block_.blockName;
        errors_.push_back(std::move(error));
    }

    // Names left out of the duplicate check, since dependencies() reports their repeats with
    // messages of its own.
    static bool isDependencyTagName(std::string_view name) {
        return dependencyNumber(name) || dependencyCategoryNumber(name) ||
               matchesWords(name, {"Dependency", "Count"}, LetterCase::IGNORE);
    }

    void duplicates() {
        // Counting is finished before any reporting, so the first use of a repeated name is
        // reported like the later ones. Names are compared in lower case: "Agent Type" and "agent
        // type" give two errors.
        std::unordered_map<std::string, int> uses;
        for (const auto& tag : tags_) {
            if (!isDependencyTagName(tagName(tag))) ++uses[text::toLowerAscii(tagName(tag))];
        }
        for (const auto& tag : tags_) {
            if (isDependencyTagName(tagName(tag)) || uses[text::toLowerAscii(tagName(tag))] < 2) continue;
            auto error = positioned<DuplicateTagError>("Duplicate tag '" + tagName(tag) + "' found in " +
                                                           block_.blockTag.text + " BLOCK \"" +
                                                           block_.blockName.text + "\"",
                                                       atName(tag), path_);
            error.blockTag = block_.blockTag;
            error.blockName = block_.blockName;
            error.duplicateTag = tag;
            errors_.push_back(std::move(error));
        }
    }

    // The declared dependency count and the tag that declares it, if there is one.
    std::optional<std::pair<std::int32_t, const Tag*>> dependencyCount() {
        // intCounts and intCountTags grow together, so the same index means the same tag in both.
        // countTags also holds the string ones, which are reported but give no count.
        std::vector<const Tag*> countTags;
        std::vector<const IntTag*> intCounts;
        std::vector<const Tag*> intCountTags;
        for (const auto& tag : tags_) {
            if (text::toLowerAscii(tagName(tag)) != "dependency count") continue;
            countTags.push_back(&tag);
            if (const auto* value = std::get_if<IntTag>(&tag)) {
                intCounts.push_back(value);
                intCountTags.push_back(&tag);
            } else {
                add<DependencyError>("Dependency Count tag found with string value, must be int", atName(tag));
            }
        }
        if (intCounts.empty()) return std::nullopt;
        if (countTags.size() > 1 && intCounts.size() > 1) {
            std::unordered_set<std::int32_t> values;
            bool repeated = false;
            for (const auto* tag : intCountTags) {
                add<DependencyError>("Too many dependency count tags", atName(*tag));
                repeated = !values.insert(std::get<IntTag>(*tag).value).second || repeated;
            }
            if (repeated) return std::nullopt;
        }
        return std::make_pair(intCounts.front()->value, intCountTags.front());
    }

    // One dependency per number from its first file-name and category tags; every
    // further tag of a number makes one more, paired with the first of the other kind.
    std::vector<Dependency> dependencyPairs() const {
        struct Group {
            std::vector<const Tag*> files;
            std::vector<const Tag*> categories;
        };
        std::vector<std::string> order;
        std::unordered_map<std::string, Group> groups;
        const auto collect = [&](auto numberOf, auto member) {
            for (const auto& tag : tags_) {
                const auto digits = numberOf(tagName(tag));
                if (!digits) continue;
                // Grouping uses the normalised number, so spellings that normalise to the same
                // text fall into one group.
                auto number = normalizedNumber(*digits);
                auto [group, added] = groups.try_emplace(number);
                if (added) order.push_back(number);
                (group->second.*member).push_back(&tag);
            }
        };
        collect(dependencyNumber, &Group::files);
        collect(dependencyCategoryNumber, &Group::categories);

        std::vector<Dependency> out;
        for (const auto& number : order) {
            const auto& group = groups.at(number);
            const Tag* file = group.files.empty() ? nullptr : group.files.front();
            const Tag* category = group.categories.empty() ? nullptr : group.categories.front();
            // The first pair takes the first of each kind, either of which may be null. Files A
            // and B with category C give (A, C) and (B, C); with a second category D, (A, D)
            // follows.
            out.push_back({number, file, category});
            for (std::size_t k = 1; k < group.files.size(); ++k) out.push_back({number, group.files[k], category});
            for (std::size_t k = 1; k < group.categories.size(); ++k) out.push_back({number, file, group.categories[k]});
        }
        // Stable, so pairs of one number keep the order made above, and dependencies() reports the
        // later ones as duplicates, not the first.
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return compareNumbers(a.number, b.number) < 0; });
        return out;
    }

    void dependencyTypes() {
        for (const auto& tag : tags_) {
            // Reports tags whose value is of the wrong kind. They still count as present in
            // dependencyPairs(), so a wrong kind does not also make the number missing.
            if (dependencyNumber(tagName(tag)) && isIntTag(tag)) {
                add<DependencyError>("Dependency tags should have a string value", atName(tag));
            } else if (dependencyCategoryNumber(tagName(tag)) && isStringTag(tag)) {
                add<DependencyError>("Dependency categories should have an integer value", atName(tag));
            }
        }
    }

    void dependencyCategory(const Dependency& dependency) {
        const auto* file = dependency.file == nullptr ? nullptr : std::get_if<StringTag>(dependency.file);
        const auto* category = std::get_if<IntTag>(dependency.category);
        // With no file, or a value of the wrong kind, there is nothing to compare; dependencies()
        // and dependencyTypes() report those cases.
        if (file == nullptr || category == nullptr) return;
        const auto expected = bestDependencyCategoryForFile(file->value);
        const auto suggestion = expected ? ". Did you mean Category " + std::to_string(*expected) + " (" +
                                               std::string(*dependencyCategoryName(*expected)) + ")"
                                         : std::string();
        // The validity test comes first because the branch below dereferences the name of this
        // category.
        if (!isValidDependencyCategory(category->value)) {
            add<DependencyError>("Invalid dependency category for Dependency " + dependency.number + suggestion,
                                 atValue(*dependency.category));
        } else if (expected && category->value != *expected) {
            // A valid but unexpected category is a warning, marked by the message prefix, so it
            // does not stop a compile.
            add<DependencyError>("**WARN Dependency " + dependency.number + " is in category " +
                                     std::to_string(category->value) + " (" +
                                     std::string(*dependencyCategoryName(category->value)) + ")" + suggestion,
                                 atValue(*dependency.category));
        }
    }

    void dependencies() {
        const auto count = dependencyCount();
        const auto pairs = dependencyPairs();
        dependencyTypes();

        if (!count && !pairs.empty()) {
            // Points at the topmost dependency, by line and then by column, since the pairs are
            // sorted by number and not by place.
            const auto earliest = std::min_element(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
                const auto pa = a.position();
                const auto pb = b.position();
                return std::tie(pa.line, pa.start) < std::tie(pb.line, pb.start);
            });
            add<DependencyError>("Missing \"Dependency Count\" tag", earliest->position());
        }
        if (count) {
            std::unordered_set<std::string> present;
            // Either tag of a pair makes its number present. With count 3 and only "Dependency 1"
            // there, the message lists [2, 3]; a missing partner tag is reported further down.
            for (const auto& dependency : pairs) present.insert(dependency.number);
            const auto missing = missingNumbers(count->first, present);
            if (missing.total > 0) {
                add<DependencyError>("Missing dependencies " + listed(missing), atValue(*count->second));
            }
        }
        std::unordered_set<std::string> seen;
        for (const auto& dependency : pairs) {
            // Each pair after the first of its number is reported: two file names for dependency 1
            // give two pairs and one error here.
            if (!seen.insert(dependency.number).second) {
                add<DependencyError>("Duplicate \"Dependency " + dependency.number + "\" declaration",
                                     dependency.position());
            }
        }
        for (const auto& dependency : pairs) {
            const auto& number = dependency.number;
            if (number == "0") add<DependencyError>("Dependencies start at index 1", dependency.position());
            if (count && numberAbove(number, count->first)) {
                for (const auto* tag : {dependency.category, dependency.file}) {
                    if (tag == nullptr) continue;
                    add<DependencyError>("Dependency " + number + " is out of bounds. Expected 1.." +
                                             std::to_string(count->first),
                                         atName(*tag));
                }
            }
            if (dependency.category == nullptr) {
                add<DependencyError>("Missing dependency category " + number, dependency.position());
            } else {
                dependencyCategory(dependency);
            }
            if (dependency.file == nullptr) {
                add<DependencyError>("Missing associated \"Dependency " + number + "\" tag", dependency.position());
            }
        }
    }

    std::optional<std::int32_t> scriptCount(const std::vector<const Tag*>& countTags) const {
        // Int tags win wherever they stand: a string "3" followed by an int 5 gives 5.
        for (const auto* tag : countTags) {
            if (const auto* value = std::get_if<IntTag>(tag)) return value->value;
        }
        // No tag left here is an IntTag, so std::get<StringTag> holds. The first string that is a
        // number is used, though scripts() has already reported it for its type; this lets the
        // number checks run.
        for (const auto* tag : countTags) {
            if (const auto value = parseInt32(std::get<StringTag>(*tag).value)) return value;
        }
        return std::nullopt;
    }

    void scripts() {
        std::vector<const Tag*> countTags;
        std::vector<const Tag*> scriptTags;
        for (const auto& tag : tags_) {
            // Letter case matters for this name, unlike for "Dependency Count".
            if (matchesWords(tagName(tag), {"Script", "Count"}, LetterCase::EXACT)) countTags.push_back(&tag);
            if (scriptNumber(tagName(tag))) scriptTags.push_back(&tag);
        }
        if (countTags.empty() && scriptTags.empty()) return;

        for (const auto* tag : countTags) {
            if (isStringTag(*tag)) add<BlockValidationError>("Script Count tag should have integer value", atName(*tag));
        }
        if (countTags.empty()) {
            const auto first = std::min_element(scriptTags.begin(), scriptTags.end(), [](const Tag* a, const Tag* b) {
                return tagBase(*a).lineNumber < tagBase(*b).lineNumber;
            });
            add<BlockValidationError>("'Script Count' is required when including scripts", atName(**first));
        }
        const auto count = scriptCount(countTags);
        if (!count) return;

        std::unordered_set<std::string> present;
        for (const auto* tag : scriptTags) present.insert(normalizedNumber(*scriptNumber(tagName(*tag))));
        // With count 3 and scripts 1 and 4, the 4 is outside the range and does not fill a gap:
        // the message lists [2, 3], and the loop below reports 4 as out of range.
        const auto missing = missingNumbers(*count, present);
        if (missing.total > 0) {
            const auto message = "Missing expected script " + listed(missing);
            for (const auto* tag : countTags) add<BlockValidationError>(message, atName(*tag));
        }
        for (const auto* tag : scriptTags) {
            const auto number = toInt32(*scriptNumber(tagName(*tag)));
            if (!number) {
                add<BlockValidationError>("Invalid script index type. Expected integer", atName(*tag));
            } else if (*number == 0) {
                add<BlockValidationError>("Invalid script index. Indices start at 1", atName(*tag));
            } else if (*number > *count) {
                add<BlockValidationError>(
                    "Script index out of range. Expected scripts in range 1.." + std::to_string(*count), atName(*tag));
            }
        }
    }

    const BlockWithTags& block_;
    std::vector<Tag> tags_;
    const std::string& path_;
    std::vector<PrayValidationError>& errors_;
};

void validateLanguage(const PrayData& data, std::vector<PrayValidationError>& errors) {
    if (!data.language || text::isBlank(data.language->text)) {
        auto error = positioned<InvalidLanguage>("Language cannot be null", {0, -1, -1}, data.fullFilePath);
        if (data.language) error.language = data.language->text;
        errors.push_back(std::move(error));
    } else if (!isLanguageCode(data.language->text, LanguageForm::REGION_REQUIRED)) {
        // A region is needed here, so "en" is reported although withLanguage() in the builder
        // accepts it.
        auto error = positioned<InvalidLanguage>("Invalid language format", at(*data.language), data.fullFilePath);
        error.language = data.language->text;
        errors.push_back(std::move(error));
    }
}

// Names clash without regard to ASCII letter case, but only under the same block type, which is
// compared exactly.
std::string agentKey(const PrayBlock& block) {
    return block.blockTag.text + ":" + text::toLowerAscii(block.blockName.text);
}

void validateBlocks(const PrayData& data, std::vector<PrayValidationError>& errors) {
    std::unordered_map<std::string, int> uses;
    // Both loops dereference each block, so the list must hold no null pointers. Counting first
    // lets every block of a clashing name be reported, not just the later ones.
    for (const auto& block : data.blocks) ++uses[agentKey(*block)];
    for (const auto& block : data.blocks) {
        if (uses[agentKey(*block)] > 1) {
            auto error = positioned<DuplicateAgentNameError>("Duplicate agent name '" + block->blockName.text + "'",
                                                             at(block->blockName), data.fullFilePath);
            error.blockTag = block->blockTag.text;
            error.blockName = block->blockName.text;
            errors.push_back(std::move(error));
        }
        if (const auto* tagged = dynamic_cast<const BlockWithTags*>(block.get())) {
            BlockChecks(*tagged, data.fullFilePath, errors).run();
        }
    }
}

void validateInlineFiles(const PrayData& data, const AttachmentSource& attachments,
                         std::vector<PrayValidationError>& errors) {
    const auto add = [&](const InlineFile& file, const TextValue& range, std::string message) {
        auto error = positioned<InlineFileError>(std::move(message), at(range), data.fullFilePath);
        error.inlineFile = file;
        error.range = range;
        errors.push_back(std::move(error));
    };
    for (const auto& file : data.inlineFiles) {
        const auto& input = file.inputFileName;
        // A blank input name is reported once and not looked up, while the output name is checked
        // in either case.
        const bool blankInput = text::isBlank(input.text);
        if (blankInput) add(file, input, "Input file name cannot be blank");
        if (text::isBlank(file.outputFileName.text)) {
            add(file, file.outputFileName, "Output file name cannot be blank");
        }
        if (!blankInput && !attachments.exists(input.text)) {
            add(file, input, "Failed to locate inline file: '" + input.text + "'");
        }
    }
}

}  // namespace

std::vector<PrayValidationError> PrayDataValidator::validate(const PrayData& data,
                                                             const AttachmentSource& attachments) {
    // A copy, so validating leaves the data's own list as it was and can be repeated.
    std::vector<PrayValidationError> errors = data.parseErrors;
    validateLanguage(data, errors);
    validateBlocks(data, errors);
    validateInlineFiles(data, attachments, errors);
    return errors;
}

}  // namespace ovicraft::pray
