/*
 * Opens and runs the Add Supplier window. The constructor lays out the shared supplier boxes and
 * ties Save to the Save button. Save trims the boxes, runs the shared checks, builds a record and
 * stores it under a newly made key.
 */
#include "suppliers/frmaddvendor.h"

#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "suppliers/feature.h"

#include <QPushButton>

QWidget* OpenAddVendor(frmMain* main) {
    return main->OpenChild(QStringLiteral("frmAddVendor"), [] { return new frmAddVendor(); });
}

frmAddVendor::frmAddVendor(QWidget* parent) : VendorForm(false, parent) {
    setObjectName(QStringLiteral("frmAddVendor"));
    Frame(QStringLiteral(".1   Add Supplier"), QStringLiteral("Add Supplier Record"));
    ArrangeVendor();
    connect(cmdSave(), &QPushButton::clicked, this, &frmAddVendor::Save);
}

void frmAddVendor::Save() {
    TrimTextControls(this);
    Busy(true);
    if (!RunChecks(Checks())) {
        return;
    }
    // The record is sized to the VendorText slots.
    Record record = TakeFields(sowery::SlotCount<sowery::VendorText>(), 0);
    // The key slot and the Key rule, whose prefix is S-, go to AddWithNewKey, and the lambda
    // writes the texts to the database with that prefix.
    const bool saved =
        AddWithNewKey(record, sowery::SlotOf(sowery::VendorText::Key), Key, [](const Record& r) {
            return SharedPlow().AddVendor(r.strText, Key.prefix);
        });
    Finish(saved, {QStringLiteral("Vendor record was not saved! "),
                   QStringLiteral("Vendor record saved! "),
                   QStringLiteral("Do you want to add another vendor record? ")});
}
