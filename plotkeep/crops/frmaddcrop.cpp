#include "frmaddcrop.h"

#include "frmmain.h"
#include "modglobal.h"
#include "toolkit.h"
#include "windows.h"

QWidget* OpenAddCrop(frmMain* main) {
    return main->OpenChild(QStringLiteral("frmAddCrop"), [] { return new frmAddCrop(); });
}

frmAddCrop::frmAddCrop(QWidget* parent) : CropForm(false, parent) {
    setObjectName(QStringLiteral("frmAddCrop"));
    Frame(QStringLiteral(".1   Add New Crop Record"), QStringLiteral("Add Crop"));
    Busy(true);
    cmdSave = NewButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    Arrange(nullptr, cmdSave);
    cboBox(0)->setCurrentIndex(0);
    cboBox(1)->setCurrentIndex(0);
    datBox->setDate(tk().Today());
    optBox(0)->setChecked(true);
    Busy(false);
    LoadSupplierList(cboBox(1));
    connect(cmdSave, &QPushButton::clicked, this, &frmAddCrop::Save);
    connect(cmdClear, &QPushButton::clicked, this, [this] { ClearCrop(txtBox(0)); });
}

void frmAddCrop::Save() {
    TrimTextControls(this);
    if (!RunChecks(Checks(false))) {
        return;
    }
    Busy(true);
    QStringList strText(9);
    QVector<double> sngValues(8, 0.0);
    FillCommon(strText, sngValues);
    strText[7] =
        NewKey(QStringLiteral("C-"), QStringLiteral("NewCropID"), &sowery::Plow::FetchCropID);
    const QDateTime datDate(datBox->date(), QTime(0, 0));
    const bool saved = !strText[7].isEmpty() &&
                       Written([&] { return SharedPlow().AddCrop(strText, sngValues, datDate); });
    Busy(false);
    if (!saved) {
        ShowFailure(QStringLiteral("Crop record was not saved! "));
        return;
    }
    if (AskAnother(QStringLiteral("Crop record saved! "),
                   QStringLiteral("Do you want to add another crop record? "))) {
        ClearCrop(txtBox(0));
    } else {
        CloseWindow();
    }
}
