// Recursive listing of a breed-sized tree through the headless host, beside find(1) on the
// same tree in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/headless_host.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "vfs/unscoped_file_system.hpp"
#include "vfs/vfs_switches.hpp"

// Compares the virtual file system's recursive search for .c16 files with a find process doing the
// same search. Both cases use one generated tree, created on first request, before timing starts,
// and deleted at normal program exit. The listing runs inside this process, while the find case
// also pays for starting a process and waiting for it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int TOP_FOLDERS = 100;
constexpr int SUB_FOLDERS = 19;  // 100 + 100 * 19 = 2,000 folders
constexpr int FILES_PER_FOLDER = 10;  // 20,000 files, half of them sprites

// The generated tree, removed when the program ends.
struct Tree {
    // The process id keeps benchmarks running at the same time out of each other's trees.
    fs::path root = fs::temp_directory_path() / ("ovicraft-bench-tree-" + std::to_string(::getpid()));
    Tree() {
        const char* parts = "abcdefghijklmnopq";
        for (int top = 0; top < TOP_FOLDERS; ++top) {
            const auto topFolder = root / ("breed" + std::to_string(top));
            std::vector<fs::path> folders{topFolder};
            for (int sub = 0; sub < SUB_FOLDERS; ++sub) folders.push_back(topFolder / ("part" + std::to_string(sub)));
            for (const auto& folder : folders) {
                fs::create_directories(folder);
                for (int k = 0; k < FILES_PER_FOLDER; ++k) {
                    // The letter and the suffix both follow k, so names within a folder differ: k
                    // = 0 gives a04a.c16, k = 1 gives b04b.att and k = 9 gives j04j.att.
                    const std::string name = std::string(1, parts[k % 17]) + "04" + static_cast<char>('a' + k);
                    std::ofstream(folder / (name + (k % 2 == 0 ? ".c16" : ".att"))) << "x";
                }
            }
        }
    }
    ~Tree() { fs::remove_all(root); }
};

const Tree& tree() {
    static const Tree t;
    return t;
}

// Ignores case, as find's -iname does, so both searches accept the same names. A path without an
// extension is rejected.
bool isC16(const std::string& path) {
    const auto extension = ovicraft::paths::PathUtil::getExtension(path);
    return extension && ovicraft::text::toLowerAscii(*extension) == "c16";
}

void BM_ListAllFilesC16(benchmark::State& state) {
    const auto root = tree().root.string();
    std::ostringstream diagnostics;
    ovicraft::host::HeadlessHost host(ovicraft::host::HostFolders{"/nonexistent/cfg", "/nonexistent/res", "/nonexistent/log"},
                                      diagnostics);
    host.scope().allowDirectory(root, true);
    // This switch is static, so the setting stays in force after this function returns.
    ovicraft::vfs::VfsSwitches::pathsMustBeAbsolute = false;
    ovicraft::vfs::UnscopedFileSystem disk(host);
    std::size_t found = 0;
    for (auto _ : state) {
        // The count is kept for the counter below as a check on the work done: 2,000 folders with
        // five .c16 files each should give 10,000.
        found = disk.listAllFiles(root, true, isC16).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["files"] = static_cast<double>(found);
}
BENCHMARK(BM_ListAllFilesC16)->Unit(benchmark::kMillisecond);

void BM_FindC16(benchmark::State& state) {
    const auto root = tree().root.string();
    std::vector<std::string> args = {"/usr/bin/find", root, "-iname", "*.c16"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged and alive while argv
    // is in use. The null added afterwards marks the end of the list for posix_spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Applies in the child only: its output is discarded, while the benchmark's own stdout
        // stays as it was.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot run find");
            break;
        }
        posix_spawn_file_actions_destroy(&actions);
        // Waiting makes each iteration cover find's whole run, not just its launch, and reaps the
        // child.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_FindC16)->Unit(benchmark::kMillisecond);

}  // namespace
