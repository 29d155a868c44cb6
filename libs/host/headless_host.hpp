#pragma once

#include <iostream>
#include <mutex>
#include <span>
#include <string>

#include "host/file_access_scope.hpp"
#include "host/file_port.hpp"
#include "host/native_commands.hpp"
#include "host/regular_file_source.hpp"
#include "host/staged_outputs.hpp"
#include "host/window_port.hpp"
#include "tasks/task_pool.hpp"

namespace ovicraft::host {

struct HostFolders {
    std::string appConfig;  // the per-user configuration directory
    std::string resource;   // the application's resource folder (built-in genomes)
    std::string appLog;     // the application's log folder
};

// The folders of this user and installation: the configuration directory is the
// application identifier under XDG_CONFIG_HOME (else ~/.config); the resource folder is
// the installed one next to the executable or, run from the build tree, the build's.
HostFolders defaultHostFolders();

// The host without a window, on the real file system: used by the command line and the
// tests, and completed with dialogs and window services by the desktop window. Every
// file service works on the normalised path that the scope admitted, and refuses a path
// holding a NUL byte before anything else. Reads take in regular files only (never
// blocking on a FIFO, never larger than MAX_READ_BYTES); writes follow StagedOutputs.
class HeadlessHost : public FilePort, public WindowPort {
public:
    explicit HeadlessHost(HostFolders folders, std::ostream& diagnostics = std::cout);

    FileAccessScope& scope() { return scope_; }
    NativeCommandHandler& commands() { return commands_; }
    const HostFolders& folders() const { return folders_; }
    std::string title() const;

    bytes::Bytes readBytes(const std::string& path) override;
    FileHead readHead(const std::string& path, std::size_t maxBytes) override;
    // The file to be read piece by piece, under readBytes's refusals.
    RegularFileSource openForReading(const std::string& path);
    // A temporary file beside the target, then a rename (StagedOutputs), so a failed write
    // never leaves a truncated file where the old one was.
    void writeBytes(const std::string& path, bytes::ByteSpan data, const std::stop_token& stop = {}) override;
    void writeStreamed(const std::string& path, const bytes::ByteProducer& produce,
                       const std::stop_token& stop = {}) override;
    // Writes every file or, when any one cannot be written (or the stop came first), none
    // (see StagedOutputs).
    void writeFiles(std::span<const OutputFile> files, const std::stop_token& stop = {});
    std::string readText(const std::string& configRelativeName) override;
    void writeText(const std::string& configRelativeName, const std::string& text) override;
    bool exists(const std::string& path, bool relativeToConfig = false) override;
    void createDirectory(const std::string& path, bool recursive = true) override;
    std::vector<DirEntry> listDirectory(const std::string& directory) override;
    std::string realPath(const std::string& path) override;

    std::string appConfigDirectory() override;
    std::string resolveResource(const std::string& relativePath) override;

    bool isDirectory(const std::string& path) override;
    bool addGno(const std::string& path) override;

    // A message is refused: there is no window to show it in. The title is kept (title()).
    void message(const std::string& text, const MessageOptions& options) override;
    void setTitle(const std::string& title) override;

    // What the page asks of its host: the system and the program's version.
    std::string platform() const;
    std::string version() const;

private:
    // The normalised path, or a HostRejection naming the path as given.
    std::string admitted(const std::string& path) const;
    std::string inConfig(const std::string& name) const;

    HostFolders folders_;
    FileAccessScope scope_;
    NativeCommandHandler commands_;
    // Declared last so it goes first: queued commands finish while the handler still exists.
    tasks::TaskPool pool_;
    mutable std::mutex titleMutex_;
    std::string title_;
};

}  // namespace ovicraft::host
