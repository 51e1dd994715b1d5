/*
 * Builds the suppliers feature: two menu commands, Add Supplier Record under mnuFile and Update
 * Supplier Records under mnuUtilities, each running a lambda that opens its window and drops the
 * widget returned.
 */
#include "suppliers/feature.h"

Feature SuppliersFeature() {
    return {.name = QStringLiteral("suppliers"),
            .commands = {{"mnuFile",
                          "mnuFileAddVendor",
                          "Add Supplier Record",
                          {},
                          30,
                          [](frmMain* m) { OpenAddVendor(m); }},
                         {"mnuUtilities",
                          "mnuUtilitiesUpdateVendor",
                          "Update Supplier Records",
                          {},
                          30,
                          [](frmMain* m) { OpenUpdateVendor(m); }}}};
}
