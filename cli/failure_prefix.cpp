/*
 * Rethrows the exception in flight to catch it by type, so it must run inside a handler.
 */
#include "cli/failure_prefix.hpp"

#include "errors/exception.hpp"

namespace ovicraft::cli {

void rethrowWithPrefix(const std::string& prefix) {
    try {
        throw;
    } catch (const Exception& failure) {
        throw Exception(prefix + failure.what(), std::current_exception());
    }
}

}  // namespace ovicraft::cli
