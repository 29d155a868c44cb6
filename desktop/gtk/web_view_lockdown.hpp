#pragma once

#include <webkit2/webkit2.h>

namespace ovicraft::desktop {

// Settings of the page's view: no plug-ins or file-URL access, the console to standard output
// (the developer's console; the window has no other), the inspector only in debug builds.
WebKitSettings* lockedDownSettings();

// Keeps the view on the app's own pages: navigation to any other address and new windows are
// refused (and logged).
void refuseForeignNavigation(WebKitWebView* view);

// Blocks every load that is not of the app's own scheme (remote images, styles, scripts) once
// the blocker is compiled, a moment after the call: until then the page's own content policy
// holds alone. A blocker that cannot be set up is logged; the navigation lock and the page's
// policy still hold.
void blockRemoteContent(WebKitUserContentManager* manager, const char* storageFolder);

}  // namespace ovicraft::desktop
