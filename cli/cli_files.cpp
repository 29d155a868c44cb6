#include "cli/cli_files.hpp"

#include "cli/cli_host.hpp"

namespace ovicraft::cli {

bytes::Bytes readInputFile(const std::string& path) {
    cliHost().scope().allowFile(path);
    return cliHost().readBytes(path);
}

void writeOutputFile(const std::string& path, bytes::ByteSpan data) {
    cliHost().scope().allowFile(path);
    cliHost().writeBytes(path, data);
}

}  // namespace ovicraft::cli
