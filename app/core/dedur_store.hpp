#pragma once

#include <memory>

#include "core/egg_compiler.hpp"
#include "project/project_file_system_holder.hpp"
#include "state/compiler_listeners.hpp"
#include "state/files_list_middleware.hpp"
#include "state/pre_compile_middleware.hpp"
#include "state/store_types.hpp"
#include "state/verification_dialog.hpp"
#include "tasks/task_runner.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::core {

// What the application core runs on, supplied by the front end.
struct AppServices {
    tasks::UiLoop& loop;
    tasks::TaskRunner& tasks;
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles;
    state::VerificationDialog* dialog = nullptr;  // the window's; none on the command line
};

// DedurStore: the one store of DedurState records (see docs/glossary.md).
// The application's one store: the middleware chain (files list, log, pre-compile, egg
// compiler) and the reducers (alter action, notify) over the initial state. Used on the UI loop.
class DedurStore {
public:
    explicit DedurStore(AppServices services);
    DedurStore(const DedurStore&) = delete;
    DedurStore& operator=(const DedurStore&) = delete;

    std::function<void()> subscribe(state::Subscription subscription) {
        return store_.subscribe(std::move(subscription));
    }

    EggCompiler& eggCompiler() { return compiler_; }
    state::CompilerListeners& compilerListeners() { return listeners_; }

private:
    AppServices services_;
    state::CompilerListeners listeners_;
    state::ProjectScanner scanner_;
    state::PreCompileMiddleware preCompile_;
    EggCompiler compiler_;
    state::DedurSimpleStore store_;
};

}  // namespace ovicraft::core
