#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace ovicraft::desktop {

inline constexpr std::string_view APP_SCHEME = "ovicraft";
// Where the page lives: every asset is served under this origin, and the window goes nowhere else.
inline constexpr std::string_view APP_ORIGIN = "ovicraft://app";
inline constexpr std::string_view APP_PAGE_URI = "ovicraft://app/index.html";

// Answers requests for ovicraft://app/PATH from the asset table; any other path is "not found".
// The scheme is secure and CORS-enabled, not local: WebKit refuses module scripts from local schemes.
void registerAppScheme(WebKitWebContext* context);

// Whether the address is one of the app's own pages.
bool isAppAddress(std::string_view uri);

}  // namespace ovicraft::desktop
