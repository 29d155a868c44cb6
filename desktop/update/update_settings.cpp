/*
 * Fills the update settings from the endpoint and key constants of the build.
 */
#include "desktop/update/update_settings.hpp"

#include "update_build_settings.hpp"

namespace ovicraft::desktop::update {

UpdateSettings defaultUpdateSettings() { return {BUILD_UPDATE_ENDPOINT, BUILD_UPDATE_PUBLIC_KEY}; }

}  // namespace ovicraft::desktop::update
