#pragma once

#include "state/dedur_state.hpp"
#include "state/f_action.hpp"
#include "state/simple_store.hpp"

namespace ovicraft::state {

using DedurSimpleStore = SimpleStore<DedurState, FAction>;
using Dispatch = DedurSimpleStore::Dispatch;
using Next = DedurSimpleStore::Next;
using Middleware = DedurSimpleStore::Middleware;
using Reducer = DedurSimpleStore::Reducer;
using Subscription = DedurSimpleStore::Subscription;

}  // namespace ovicraft::state
