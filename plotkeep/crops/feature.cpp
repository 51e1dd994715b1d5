/*
 * Registers the "crops" feature: a File menu command that opens Add Crop and a Utilities one that
 * opens Update Crop, both without a shortcut and given 10.
 */
#include "crops/feature.h"

Feature CropsFeature() {
    return {.name = QStringLiteral("crops"),
            .commands = {{"mnuFile",
                          "mnuFileAddCrop",
                          "Add Crop Record",
                          {},
                          10,
                          [](frmMain* m) { OpenAddCrop(m); }},
                         {"mnuUtilities",
                          "mnuUtilitiesUpdateCrop",
                          "Update Crop Records",
                          {},
                          10,
                          [](frmMain* m) { OpenUpdateCrop(m); }}}};
}
