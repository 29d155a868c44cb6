/*
 * Builds the store's middleware and reducer lists by wrapping member functions in lambdas. These
 * hold references to DedurStore's own members, which therefore must not move while the store
 * lives.
 */
#include "core/dedur_store.hpp"

#include "state/alter_action_reducer.hpp"
#include "state/log_middleware.hpp"
#include "state/notify_reducer.hpp"

namespace ovicraft::core {

namespace {

// The compiler comes last because it answers a compile request without calling next, so anything
// placed after it would miss that request.
std::vector<state::Middleware> middlewareOf(state::ProjectScanner& scanner, state::PreCompileMiddleware& preCompile,
                                            EggCompiler& compiler) {
    using namespace state;
    return {
        [&scanner](const StatePtr& s, FAction a, const Dispatch& d, const Next& n) {
            return scanner.filesListMiddleware(s, std::move(a), d, n);
        },
        logMiddleware,
        [&preCompile](const StatePtr& s, FAction a, const Dispatch& d, const Next& n) {
            return preCompile.preCompileMiddleware(s, std::move(a), d, n);
        },
        [&compiler](const StatePtr& s, FAction a, const Dispatch& d, const Next& n) {
            return compiler.compileMiddleware(s, std::move(a), d, n);
        },
    };
}

std::vector<state::Reducer> reducersOf(state::CompilerListeners& listeners) {
    using namespace state;
    return {
        alterActionReducer,
        [&listeners](const StatePtr& s, const FAction& a) { return notifyReducer(listeners, s, a); },
    };
}

}  // namespace

// Members initialise in the header's declaration order: services_ first, since the others read it,
// and store_ last, once everything its lambdas refer to exists.
DedurStore::DedurStore(AppServices services)
    : services_(services),
      scanner_(services_.loop, services_.tasks, services_.projectFiles),
      preCompile_(services_.loop, services_.dialog),
      compiler_(services_.loop, services_.tasks, services_.projectFiles),
      store_(std::make_shared<const state::DedurState>(services_.projectFiles), reducersOf(listeners_),
             middlewareOf(scanner_, preCompile_, compiler_)) {}

}  // namespace ovicraft::core
