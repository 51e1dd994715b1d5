/*
 * Gives the shell the removal feature: a Utilities menu command opening Remove Records.
 */
#include "removal/feature.h"

Feature RemovalFeature() {
    return {.name = QStringLiteral("removal"),
            .commands = {
                {"mnuUtilities", "mnuUtilitiesRemove", "Remove Records", {}, 40, [](frmMain* m) {
                     OpenRemoval(m);
                 }}}};
}
