#pragma once

namespace ovicraft::state {

// One visitor for std::visit made of several lambdas, one per alternative.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers that do not deduce aggregate bases by themselves (clang 14).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace ovicraft::state
