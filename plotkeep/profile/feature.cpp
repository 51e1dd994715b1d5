/*
 * Gives the shell the profile feature: an Update Owner Profile menu command that opens the update
 * window, and a first-run step that shows the first-run window.
 */
#include "profile/feature.h"

#include "profile/frmaddconfig.h"

Feature ProfileFeature() {
    return {.name = QStringLiteral("profile"),
            .commands = {{"mnuProfile",
                          "mnuProfileUpdate",
                          "Update Owner Profile",
                          {},
                          10,
                          [](frmMain* m) { OpenUpdateConfig(m); }}},
            .firstRun = [] { frmAddConfig::ShowFirstRun(); }};
}
