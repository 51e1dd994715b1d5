/*
 * Implements the Update Profile window, which the main window opens as a named child. The
 * constructor builds the shared profile form with a 45-character first address line and fills it
 * from the stored profile through the shared recordset. Update trims and checks the fields, then
 * writes the whole array back through the library.
 */
#include "profile/frmupdateconfig.h"

#include "profile/feature.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QPushButton>

QWidget* OpenUpdateConfig(frmMain* main) {
    return main->OpenChild(QStringLiteral("frmUpdateConfig"), [] { return new frmUpdateConfig(); });
}

frmUpdateConfig::frmUpdateConfig(QWidget* parent)
    : ProfileForm(45,
                  {{QStringLiteral("cmdUpdate"), QStringLiteral("&Update")},
                   {QStringLiteral("cmdClear"), QStringLiteral("&Clear")},
                   {QStringLiteral("cmdExit"), QStringLiteral("e&Xit")}},
                  parent) {
    setObjectName(QStringLiteral("frmUpdateConfig"));
    Frame(QStringLiteral(".1   Update Profile"), QStringLiteral("Update Profile"));
    Busy(false);
    connect(cmdUpdate(), &QPushButton::clicked, this, &frmUpdateConfig::Update);
    LoadProfile();
    tk().SetFocus(txtBox(0));
}

void frmUpdateConfig::LoadProfile() {
    Busy(true);
    SharedRecordset = SharedPlow().LoadConfig();
    if (SharedRecordset) {
        // LoadFields runs once for each row; a recordset with no rows loads nothing.
        for (SharedRecordset->MoveFirst(); !SharedRecordset->IsEOF(); SharedRecordset->MoveNext()) {
            LoadFields(*SharedRecordset);
        }
    }
    // Whether a recordset came back is noted before it is closed; the first box gets focus and
    // selection only in that case.
    const bool loaded = SharedRecordset != nullptr;
    CloseSharedRecordset();
    Busy(false);
    if (loaded) {
        FocusAndSelect(txtBox(0));
    }
}

void frmUpdateConfig::Update() {
    if (!TrimAndCheck()) {
        return;
    }
    Busy(true);
    // ProfileArray is read inside the write call, after the checks have passed.
    const bool updated = Written([&] { return SharedPlow().UpdateConfig(ProfileArray()); });
    Finish(updated, {QStringLiteral("Profile information was not updated! "),
                     QStringLiteral("Profile information updated! "), QString()});
}
