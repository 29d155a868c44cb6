#include "compile/validation_failure_text.hpp"

#include "text/string_util.hpp"

namespace ovicraft::compile {

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// An attachment is checked for again just before its bytes are taken: one that fails then
// was there when the project was read and has gone (or become unreadable) since.
std::string plainText(const pray::PrayValidationError& error) {
    if (const auto* file = std::get_if<pray::InlineFileError>(&error)) {
        const auto& input = file->inlineFile.inputFileName.text;
        const auto& output = file->inlineFile.outputFileName.text;
        if (text::isBlank(input)) return quoted(output) + ": the file to attach has no name";
        if (text::isBlank(output)) return quoted(input) + ": the attached file has no name in the egg";
        return quoted(input) + ": the file is gone or cannot be read since the project was read";
    }
    return pray::errorBase(error).message;
}

}  // namespace

std::string validationFailureText(const pray::PrayParseValidationFailException& failure) {
    const auto& errors = failure.errors();
    if (errors.empty()) return failure.what();
    auto text = plainText(errors.front());
    if (errors.size() > 1) {
        const auto more = errors.size() - 1;
        text += " (and " + std::to_string(more) + (more == 1 ? " more problem)" : " more problems)");
    }
    return text;
}

}  // namespace ovicraft::compile
