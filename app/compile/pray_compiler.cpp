/*
 * Compiles PRAY data to a file's bytes. Both entry points run compilePrayFileStreamed, which sets
 * the root of relative names, checks the compression level, validates if asked, and then hands
 * `write` a producer that makes the bytes when it is run. compilePrayFileToBytes passes a `write`
 * that gathers them in memory.
 */
#include "compile/pray_compiler.hpp"

#include <algorithm>

#include "bytes/io_exception.hpp"
#include "compile/relative_file_system.hpp"
#include "errors/cancellation.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "pray/pray_data_validator.hpp"
#include "pray/pray_file_writer.hpp"
#include "pray/pray_exception.hpp"

namespace ovicraft::compile {

namespace {

constexpr std::int32_t NO_LEVEL = -1;

std::optional<int> checkedLevel(std::optional<std::int32_t> level) {
    // Absent and -1 both end as no level, while 0 is passed on as 0; -2 and 10 are refused below.
    if (!level || *level == NO_LEVEL) return std::nullopt;
    if (*level < 0 || *level > 9) {
        throw IOException("Invalid compression level found expected NUll or 0(noCompression)..9(Best Compression)");
    }
    return *level;
}

std::string rootOf(const std::string& inputFile) {
    if (text::isBlank(inputFile)) return "";
    // Going up from the file itself gives its folder: "/dummy.cos" with ".." after it leads to
    // "/".
    return paths::PathUtil::combine({std::string_view(inputFile), std::string_view("..")});
}

void validate(const pray::PrayData& data, const pray::AttachmentSource& attachments) {
    auto errors = pray::PrayDataValidator::validate(data, attachments);
    std::erase_if(errors, [](const pray::PrayValidationError& error) { return pray::isWarning(error); });
    if (!errors.empty()) {
        throw pray::PrayParseValidationFailException("Cannot compile pray file. Errors exist", 0, std::move(errors));
    }
}

}  // namespace

void compilePrayFileStreamed(const std::stop_token& stop, vfs::FileSystem& fileSystem,
                             const PrayCompilerTaskImpl& options, bool subFoldersOnly, const pray::PrayData& data,
                             const std::function<void(const bytes::ByteProducer&)>& write) {
    RelativeFileSystem files(fileSystem, rootOf(options.inputFile), subFoldersOnly);
    const auto attachments = files.attachments();
    const auto level = checkedLevel(options.compressionLevel);
    if (options.validate) validate(data, attachments);
    // The producer refers to this call's locals, so `write` must run it before returning and must
    // not keep it.
    write([&](const bytes::ByteSink& sink) {
        pray::writePrayDataTo(stop, attachments, data, level, sink);
        // Catches a stop requested during the last block, which would otherwise end as a success.
        throwIfCancelled(stop);
    });
}

bytes::Bytes compilePrayFileToBytes(const std::stop_token& stop, vfs::FileSystem& fileSystem,
                                    const PrayCompilerTaskImpl& options, bool subFoldersOnly,
                                    const pray::PrayData& data) {
    bytes::Bytes out;
    compilePrayFileStreamed(stop, fileSystem, options, subFoldersOnly, data,
                            [&out](const bytes::ByteProducer& produce) { out = bytes::gathered(produce); });
    return out;
}

}  // namespace ovicraft::compile
