/*
 * Registers the "equipment" feature: a File menu command opening Add Equipment and a Utilities one
 * opening Update Equipment, both without a shortcut and given 20, where the crop commands have 10.
 */
#include "equipment/feature.h"

Feature EquipmentFeature() {
    return {.name = QStringLiteral("equipment"),
            .commands = {{"mnuFile",
                          "mnuFileAddEquip",
                          "Add Equipment Record",
                          {},
                          20,
                          [](frmMain* m) { OpenAddEquip(m); }},
                         {"mnuUtilities",
                          "mnuUtilitiesUpdateEquip",
                          "Update Equipment Records",
                          {},
                          20,
                          [](frmMain* m) { OpenUpdateEquip(m); }}}};
}
