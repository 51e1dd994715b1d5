/*
 * Opens and runs the Add Crop window: Save trims and checks the fields, takes them into a record,
 * stores it under a newly fetched key and reports the outcome through Finish.
 */
#include "crops/frmaddcrop.h"

#include "crops/feature.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"

#include <QPushButton>

QWidget* OpenAddCrop(frmMain* main) {
    // The name passed here matches the object name the constructor sets.
    return main->OpenChild(QStringLiteral("frmAddCrop"), [] { return new frmAddCrop(); });
}

frmAddCrop::frmAddCrop(QWidget* parent) : CropForm(false, parent) {
    setObjectName(QStringLiteral("frmAddCrop"));
    Frame(QStringLiteral(".1   Add New Crop Record"), QStringLiteral("Add Crop"));
    Busy(true);
    ArrangeCrop();
    Busy(false);
    LoadSupplierList(cboBox(1));
    connect(cmdSave(), &QPushButton::clicked, this, &frmAddCrop::Save);
}

void frmAddCrop::Save() {
    TrimTextControls(this);
    if (!RunChecks(Checks(false))) {
        return;
    }
    Busy(true);
    Record record = TakeFields<sowery::CropText, sowery::CropNumber>();
    const bool saved =
        AddWithNewKey(record, sowery::SlotOf(sowery::CropText::NewKey), Key, [](const Record& r) {
            return SharedPlow().AddCrop(r.strText, r.sngValues, r.datDate, Key.prefix);
        });
    Finish(saved,
           {QStringLiteral("Crop record was not saved! "), QStringLiteral("Crop record saved! "),
            QStringLiteral("Do you want to add another crop record? ")});
}
