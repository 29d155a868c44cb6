#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "errors/exception.hpp"

namespace ovicraft::cache {

class AlreadyDisposedDataCacheException : public Exception {
public:
    using Exception::Exception;
};

class IllegalStateException : public Exception {
public:
    using Exception::Exception;
};

// Holds one value fetched at most once by the getter given at construction. Safe for
// concurrent use: callers of getData() wait for one another, so the getter runs once even
// when several tasks ask at the same time. A getter that fails or answers nothing leaves
// the value absent for good; only a cancellation propagates and leaves the fetch to a later
// caller.
template <class T>
class DataCache {
public:
    using Getter = std::function<std::optional<T>()>;

    explicit DataCache(Getter getter) : getter_(std::move(getter)) {}
    DataCache(const DataCache&) = delete;
    DataCache& operator=(const DataCache&) = delete;

    std::optional<T> getData() {
        std::lock_guard lock(mutex_);
        if (disposed_) throw AlreadyDisposedDataCacheException("Cache already disposed");
        if (value_ || fetched_) return value_;
        try {
            value_ = getter_ ? getter_() : std::nullopt;
        } catch (const CancelledException&) {
            throw;
        } catch (...) {
            value_.reset();
        }
        fetched_ = true;
        getter_ = nullptr;
        return value_;
    }

    void dispose() {
        std::lock_guard lock(mutex_);
        if (!mayDispose_) throw IllegalStateException("Cannot dispose of NeverDispose data cache");
        disposed_ = true;
        getter_ = nullptr;
        value_.reset();
    }

    void neverDispose() {
        std::lock_guard lock(mutex_);
        mayDispose_ = false;
        if (disposed_) {
            throw AlreadyDisposedDataCacheException("Cannot set neverDispose as data cache has already been disposed");
        }
    }

    void allowDispose() {
        std::lock_guard lock(mutex_);
        mayDispose_ = true;
    }

private:
    std::mutex mutex_;
    Getter getter_;
    std::optional<T> value_;
    bool fetched_ = false;
    bool disposed_ = false;
    bool mayDispose_ = true;
};

// The same holder under its second name; both names are in use.
template <class T>
using UnsafeDataCache = DataCache<T>;

}  // namespace ovicraft::cache
