#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "pray/pray_data.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::compile {

// Compile options. Compiling ready-made PrayData uses `inputFile` (its folder is the
// root of relative file names), `compressionLevel` (absent, 0 or -1: none) and
// `validate`; the rest belong to compiling PRAY source text.
struct PrayCompilerTaskImpl {
    bool mergeScripts = false;
    bool validate = true;
    std::string inputFile;
    std::string outputDirectory;
    bool printStats = false;
    bool mergeRscr = false;
    bool generateScriptRemovers = false;
    bool generateAgentRemovers = false;
    bool logProgress = false;
    std::vector<std::string> joins;
    bool isJoin = false;
    std::optional<std::int32_t> compressionLevel;

    bool operator==(const PrayCompilerTaskImpl&) const = default;
};

// The bytes of the compiled file. Fails with an IOException for a compression level
// outside -1..9, with PrayParseValidationFailException when validation finds errors
// (warnings aside), with the writer's failures, and with CancelledException once `stop`
// is requested (checked before each block, each attached file and after writing).
bytes::Bytes compilePrayFileToBytes(const std::stop_token& stop, vfs::FileSystem& fileSystem,
                                    const PrayCompilerTaskImpl& options, bool subFoldersOnly,
                                    const pray::PrayData& data);

// The same checks, then the file is made as it is written: `write` is handed a producer of
// its bytes (for a file system's streamed write) only once the level and the data passed.
// The producer fails with the writer's failures and with CancelledException as above.
void compilePrayFileStreamed(const std::stop_token& stop, vfs::FileSystem& fileSystem,
                             const PrayCompilerTaskImpl& options, bool subFoldersOnly, const pray::PrayData& data,
                             const std::function<void(const bytes::ByteProducer&)>& write);

}  // namespace ovicraft::compile
