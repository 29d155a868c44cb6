/*
 * Reads single fields out of a command's JSON arguments and turns each into a checked C++ value,
 * or throws. The getters rest on one lookup that treats a null field like a missing one, and a
 * failed check ends in the same throwing call, so a returned value has passed its type check.
 * Getters for optional fields first ask whether a value is there, then leave the check to the
 * required counterpart or make it themselves.
 */
#include "desktop/bridge/message_fields.hpp"

#include <cmath>

namespace ovicraft::desktop {

// The pointer leads into the JSON object held by reference, so it lasts only while the caller
// keeps that object alive and unchanged.
const nlohmann::json* MessageFields::find(std::string_view field) const {
    const auto found = object_.find(field);
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
}

void MessageFields::refuse(std::string_view field, std::string_view kind) const {
    throw MalformedMessage(command_ + ": the argument \"" + std::string(field) + "\" must be " + std::string(kind));
}

std::string MessageFields::string(std::string_view field) const {
    const auto* value = find(field);
    if (value == nullptr || !value->is_string()) refuse(field, "a string");
    return value->get<std::string>();
}

std::string MessageFields::path(std::string_view field) const {
    auto text = string(field);
    if (text.find('\0') != std::string::npos) refuse(field, "a path without NUL bytes");
    return text;
}

std::optional<std::string> MessageFields::optionalString(std::string_view field) const {
    if (find(field) == nullptr) return std::nullopt;
    return string(field);
}

// Tells missing from null, which find() cannot: a missing field is refused here, null gives
// nullopt, and a string goes through path() with its NUL check.
std::optional<std::string> MessageFields::nullablePath(std::string_view field) const {
    if (!given(field)) refuse(field, "a string or null");
    return optionalPath(field);
}

std::optional<std::string> MessageFields::optionalPath(std::string_view field) const {
    if (find(field) == nullptr) return std::nullopt;
    return path(field);
}

bool MessageFields::boolean(std::string_view field) const {
    const auto* value = find(field);
    if (value == nullptr || !value->is_boolean()) refuse(field, "a boolean");
    return value->get<bool>();
}

// The fallback covers only a missing or null field; a value such as the string "true" is refused,
// not converted.
bool MessageFields::optionalBool(std::string_view field, bool fallback) const {
    const auto* value = find(field);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) refuse(field, "a boolean");
    return value->get<bool>();
}

std::int64_t MessageFields::integer(std::string_view field, std::int64_t min, std::int64_t max) const {
    const auto* value = find(field);
    const auto range = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    if (value == nullptr) refuse(field, range);
    // The page's numbers are doubles: 1 may arrive as 1.0.
    if (value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            const auto n = value->get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(max)) refuse(field, range);
            return static_cast<std::int64_t>(n);
        }
        const auto n = value->get<std::int64_t>();
        if (n < min || n > max) refuse(field, range);
        return n;
    }
    if (value->is_number_float()) {
        const auto d = value->get<double>();
        // Only whole values pass: 2.0 becomes 2, while for 2.5 trunc gives 2 and the comparison
        // fails. The tests come before the cast because converting NaN, an infinity or an
        // out-of-range double to an integer is undefined in C++.
        if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(min) && d <= static_cast<double>(max)) {
            return static_cast<std::int64_t>(d);
        }
    }
    refuse(field, range);
}

double MessageFields::number(std::string_view field) const {
    const auto* value = find(field);
    if (value == nullptr || !value->is_number() || !std::isfinite(value->get<double>())) refuse(field, "a number");
    return value->get<double>();
}

const nlohmann::json& MessageFields::object(std::string_view field) const {
    const auto* value = find(field);
    if (value == nullptr || !value->is_object()) refuse(field, "an object");
    return *value;
}

const nlohmann::json* MessageFields::optionalObject(std::string_view field) const {
    if (find(field) == nullptr) return nullptr;
    return &object(field);
}

const nlohmann::json* MessageFields::optionalArray(std::string_view field) const {
    const auto* value = find(field);
    if (value == nullptr) return nullptr;
    if (!value->is_array()) refuse(field, "an array");
    return value;
}

}  // namespace ovicraft::desktop
