/*
 * Opens and runs the Add Equipment window: Save trims and checks the fields, takes them into a
 * record, stores it under a newly fetched key and reports through Finish.
 */
#include "equipment/frmaddequip.h"

#include "equipment/feature.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"

#include <QPushButton>

QWidget* OpenAddEquip(frmMain* main) {
    return main->OpenChild(QStringLiteral("frmAddEquip"), [] { return new frmAddEquip(); });
}

frmAddEquip::frmAddEquip(QWidget* parent) : EquipForm(false, parent) {
    setObjectName(QStringLiteral("frmAddEquip"));
    Frame(QStringLiteral(".1   Add Equipment"), QStringLiteral("Add Equipment Record"));
    Busy(true);
    ArrangeEquip();
    Busy(false);
    // cboBox(1) is the Supplier box of EquipFields.
    LoadSupplierList(cboBox(1));
    connect(cmdSave(), &QPushButton::clicked, this, &frmAddEquip::Save);
}

void frmAddEquip::Save() {
    // Trimmed first, so the checks see the text that will be stored.
    TrimTextControls(this);
    if (!RunChecks(Checks())) {
        return;
    }
    Busy(true);
    Record record = TakeFields<sowery::EquipText, sowery::EquipNumber>();
    // Unlike the crop window, the new key goes in the Key slot.
    const bool saved =
        AddWithNewKey(record, sowery::SlotOf(sowery::EquipText::Key), Key, [](const Record& r) {
            return SharedPlow().AddEquipment(r.strText, r.sngValues, r.datDate, Key.prefix);
        });
    Finish(saved, {QStringLiteral("Equipment record was not saved! "),
                   QStringLiteral("Equipment record saved! "),
                   QStringLiteral("Do you want to add another equipment record? ")});
}
