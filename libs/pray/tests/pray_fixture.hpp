#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"
#include "host/headless_host.hpp"
#include "log/callback_logger.hpp"
#include "log/log.hpp"
#include "pray/block_with_tags.hpp"
#include "pray/pray_data.hpp"
#include "pray/relative_file_system.hpp"
#include "support/temp_dir.hpp"
#include "vfs/file_system_with_input_files.hpp"
#include "vfs/unscoped_file_system.hpp"

namespace ovicraft::pray::testing {

inline bytes::Bytes text(std::string_view s) { return bytes::Bytes(s.begin(), s.end()); }

inline bytes::Bytes operator+(bytes::Bytes a, const bytes::Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline bytes::Bytes u32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The files a compile reads, as the program has them: project files on disk through the
// headless host, generated files in the in-memory overlay above it.
class PrayFiles {
public:
    PrayFiles() { host.scope().allowDirectory(root.str(), true); }

    // Writes a project file and answers its absolute path.
    std::string onDisk(std::string_view relative, const bytes::Bytes& content) const {
        return root.write(relative, content).string();
    }
    // Files a generated file under its bare name.
    void inMemory(const std::string& name, bytes::Bytes content) { overlay.set(name, std::move(content)); }

    // The access a compile gets: relative names resolve against "/".
    RelativeFileSystem access() { return RelativeFileSystem(overlay, "/", false); }

    ovicraft::testing::TempDir root;
    std::ostringstream diagnostics;
    host::HeadlessHost host{host::HostFolders{root.str() + "/config", root.str() + "/resources", root.str() + "/logs"},
                            diagnostics};
    std::shared_ptr<vfs::UnscopedFileSystem> disk = std::make_shared<vfs::UnscopedFileSystem>(host);
    vfs::FileSystemWithInputFiles overlay{disk};
};

inline std::shared_ptr<const GeneralBlockWithTags> tagBlock(std::string type, std::string name,
                                                            std::vector<Tag> tags) {
    return std::make_shared<const GeneralBlockWithTags>(0, TextValue(std::move(type)), TextValue(std::move(name)),
                                                        true, false, TagSource::fixed(std::move(tags)));
}

// Collects the logger's lines for the life of the object.
struct LogCapture {
    struct Line {
        std::string kind;
        std::string text;
        bool replace = false;
    };

    explicit LogCapture(std::initializer_list<std::string_view> modes = {}) {
        for (const auto mode : modes) log::Log::setMode(mode, true);
        log::Log::setLogger(log::LoggerBuilder()
                                .info([this](bool replace, const std::string& line, auto) {
                                    lines.push_back({"info", line, replace});
                                })
                                .error([this](const std::string& line, auto) { lines.push_back({"error", line}); })
                                .warning([this](const std::string& line, auto) {
                                    lines.push_back({"warning", line});
                                })
                                .build());
    }
    ~LogCapture() { log::Log::reset(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines;
};

}  // namespace ovicraft::pray::testing
