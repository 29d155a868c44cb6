/*
 * Turns parsed PRAY data into the bytes of a finished file. The compression level is checked
 * first, then the data if the options ask for it, and writing begins once both have passed. One
 * RelativeFileSystem serves validation and writing, so both look up attachments in the same way.
 */
#include "pray/pray_compiler.hpp"

#include <algorithm>

#include "bytes/io_exception.hpp"
#include "errors/cancellation.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "pray/pray_data_validator.hpp"
#include "pray/pray_file_writer.hpp"
#include "pray/pray_parse_validation_fail_exception.hpp"
#include "pray/relative_file_system.hpp"

namespace ovicraft::pray {

namespace {

constexpr std::int32_t NO_LEVEL = -1;

// NO_LEVEL counts as no level given; 0 to 9 pass unchanged, and -2 or 10 throws.
std::optional<int> checkedLevel(std::optional<std::int32_t> level) {
    if (!level || *level == NO_LEVEL) return std::nullopt;
    if (*level < 0 || *level > 9) {
        throw IOException("Invalid compression level found expected NUll or 0(noCompression)..9(Best Compression)");
    }
    return *level;
}

std::string rootOf(const std::string& inputFile) {
    if (text::isBlank(inputFile)) return "";
    return paths::PathUtil::combine({std::string_view(inputFile), std::string_view("..")});
}

void validate(const PrayData& data, RelativeFileSystem& files) {
    auto errors = PrayDataValidator::validate(data, files);
    // Warnings are removed first, so data with nothing but warnings still compiles.
    std::erase_if(errors, [](const PrayValidationError& error) { return isWarning(error); });
    if (!errors.empty()) {
        throw PrayParseValidationFailException("Cannot compile pray file. Errors exist", 0, std::move(errors));
    }
}

}  // namespace

bytes::Bytes compilePrayFileToBytes(const std::stop_token& stop, vfs::FileSystem& fileSystem,
                                    const PrayCompilerTaskImpl& options, bool subFoldersOnly, const PrayData& data) {
    RelativeFileSystem files(fileSystem, rootOf(options.inputFile), subFoldersOnly);
    const auto level = checkedLevel(options.compressionLevel);
    if (options.validate) validate(data, files);
    auto bytes = writePrayData(stop, files, data, level);
    // A stop requested late in the writing ends here instead of returning bytes.
    throwIfCancelled(stop);
    return bytes;
}

}  // namespace ovicraft::pray
