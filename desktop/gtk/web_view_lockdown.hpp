#pragma once

#include <webkit2/webkit2.h>

namespace ovicraft::desktop {

// Settings of the page's view: no plug-ins or file-URL access, the console to standard output
// (the developer's console; the window has no other), the inspector only in debug builds.
WebKitSettings* lockedDownSettings();

// Keeps the view on the app's own pages: navigation to any other address and new windows are
// refused (and logged).
void refuseForeignNavigation(WebKitWebView* view);

// Blocks every load that is not of the app's own scheme (remote images, styles, scripts),
// then calls `ready` on the main thread (also when the blocker could not be set up: that is
// logged and the navigation lock still holds).
void blockRemoteContent(WebKitUserContentManager* manager, const char* storageFolder, void (*ready)(gpointer), gpointer data);

}  // namespace ovicraft::desktop
