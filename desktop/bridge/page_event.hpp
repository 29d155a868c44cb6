#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ovicraft::desktop {

// Hands one core -> page event (name and data) towards the page. UI loop only.
using EmitEvent = std::function<void(std::string_view name, const nlohmann::json& data)>;

}  // namespace ovicraft::desktop
