/*
 * Gives uniform access to the kinds of validation error held in one variant: their common base,
 * their name for reports, and whether they are only warnings.
 */
#include "pray/pray_validation_error.hpp"

namespace ovicraft::pray {

namespace {

constexpr std::string_view WARNING_PREFIX = "**WARN";

// Declared without a body, so a kind added to the variant without its own specialization stops
// errorKindName from compiling.
template <class T>
struct KindName;
template <>
struct KindName<InvalidLanguage> {
    static constexpr std::string_view value = "InvalidLanguage";
};
template <>
struct KindName<BlockValidationError> {
    static constexpr std::string_view value = "BlockValidationError";
};
template <>
struct KindName<DuplicateTagError> {
    static constexpr std::string_view value = "DuplicateTagError";
};
template <>
struct KindName<DependencyError> {
    static constexpr std::string_view value = "DependencyError";
};
template <>
struct KindName<InlineFileError> {
    static constexpr std::string_view value = "InlineFileError";
};
template <>
struct KindName<DuplicateAgentNameError> {
    static constexpr std::string_view value = "DuplicateAgentNameError";
};

}  // namespace

const ValidationErrorBase& errorBase(const PrayValidationError& error) {
    // The reference points into `error` and is good only as long as that is. The spelled-out
    // return type prevents a copy.
    return std::visit([](const auto& e) -> const ValidationErrorBase& { return e; }, error);
}

std::string_view errorKindName(const PrayValidationError& error) {
    // decay_t strips the const and the reference, which would otherwise match no specialization.
    return std::visit([](const auto& e) { return KindName<std::decay_t<decltype(e)>>::value; }, error);
}

// Looks only at the start of the message: "**WARN" further in does not make a warning.
bool isWarning(const PrayValidationError& error) { return errorBase(error).message.starts_with(WARNING_PREFIX); }

}  // namespace ovicraft::pray
