#pragma once

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>

namespace ovicraft::testing {

// Sets a process-wide variable for the life of the object, then puts back what was there
// before, also when the test fails or throws.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value) : variable_(variable), saved_(variable) { variable_ = std::move(value); }
    ~ScopedValue() { variable_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T saved_;
};

template <class T>
class ScopedValue<std::atomic<T>> {
public:
    ScopedValue(std::atomic<T>& variable, T value) : variable_(variable), saved_(variable.load()) {
        variable_ = value;
    }
    ~ScopedValue() { variable_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    std::atomic<T>& variable_;
    T saved_;
};

// The same for an environment variable: set (or unset) for the life of the object, then
// restored, or unset again when it was unset.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* saved = std::getenv(name_.c_str())) saved_ = saved;
        set(value);
    }
    ~ScopedEnvironmentVariable() { set(saved_); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

    void set(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace ovicraft::testing
