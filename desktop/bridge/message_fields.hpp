#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "errors/exception.hpp"

namespace ovicraft::desktop {

// A page message that is not what its command takes; the message is the page's rejection.
class MalformedMessage : public Exception {
public:
    using Exception::Exception;
};

// Reads the named fields of one command's argument object, refusing what has the wrong type
// with "{command}: the argument \"{field}\" must be {kind}". Optional fields may be missing
// or null.
class MessageFields {
public:
    MessageFields(const nlohmann::json& object, std::string_view command) : object_(object), command_(command) {}

    const std::string& command() const { return command_; }
    // Whether the field is there at all (null included).
    bool given(std::string_view field) const { return object_.contains(field); }
    std::string string(std::string_view field) const;
    // A string that names a file: it may hold no NUL byte (the system would cut it there).
    std::string path(std::string_view field) const;
    std::optional<std::string> optionalString(std::string_view field) const;
    std::optional<std::string> optionalPath(std::string_view field) const;
    bool boolean(std::string_view field) const;
    bool optionalBool(std::string_view field, bool fallback) const;
    // An integer within [min, max].
    std::int64_t integer(std::string_view field, std::int64_t min, std::int64_t max) const;
    double number(std::string_view field) const;
    const nlohmann::json& object(std::string_view field) const;
    // Missing or null answers nothing.
    const nlohmann::json* optionalObject(std::string_view field) const;
    const nlohmann::json* optionalArray(std::string_view field) const;
    // A string or null, which must be given (null included): a nullable required field.
    std::optional<std::string> nullablePath(std::string_view field) const;

    [[noreturn]] void refuse(std::string_view field, std::string_view kind) const;

private:
    // The field's value; nothing when missing or null.
    const nlohmann::json* find(std::string_view field) const;

    const nlohmann::json& object_;
    std::string command_;
};

}  // namespace ovicraft::desktop
