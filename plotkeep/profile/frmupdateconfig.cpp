#include "frmupdateconfig.h"

#include "frmmain.h"
#include "modglobal.h"
#include "toolkit.h"
#include "windows.h"

#include <QPushButton>

QWidget* OpenUpdateConfig(frmMain* main) {
    return main->OpenChild(QStringLiteral("frmUpdateConfig"), [] { return new frmUpdateConfig(); });
}

frmUpdateConfig::frmUpdateConfig(QWidget* parent)
    : ProfileForm(45, QStringLiteral("cmdUpdate"), QStringLiteral("&Update"),
                  QStringLiteral("cmdClear"), QStringLiteral("&Clear"), QStringLiteral("cmdExit"),
                  QStringLiteral("e&Xit"), parent) {
    setObjectName(QStringLiteral("frmUpdateConfig"));
    Frame(QStringLiteral(".1   Update Profile"), QStringLiteral("Update Profile"));
    Busy(false);
    connect(cmdUpdate(), &QPushButton::clicked, this, &frmUpdateConfig::Update);
    connect(cmdClear(), &QPushButton::clicked, this, [this] { ClearBoxes(); });
    connect(cmdExit(), &QPushButton::clicked, this, [this] { CloseWindow(); });
    LoadProfile();
    tk().SetFocus(txtBox(0));
}

void frmUpdateConfig::LoadProfile() {
    static const char* fields[9] = {"FName", "LName", "Add1",    "Add2", "City",
                                    "State", "Zip",   "Country", "Email"};
    Busy(true);
    SharedRecordset = SharedPlow().LoadConfig();
    if (SharedRecordset) {
        for (SharedRecordset->MoveFirst(); !SharedRecordset->IsEOF(); SharedRecordset->MoveNext()) {
            for (int i = 0; i < 9; ++i) {
                const QVariant value = SharedRecordset->Fields(QString::fromLatin1(fields[i]));
                if (!value.isNull()) {
                    txtBox(i)->setText(value.toString());
                }
            }
        }
    }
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
    const bool updated = Written([&] { return SharedPlow().UpdateConfig(ProfileArray()); });
    Busy(false);
    if (updated) {
        tk().MsgBox(QStringLiteral("Profile information updated! "), Buttons::Ok,
                    Icon::Information);
        CloseWindow();
    } else {
        tk().MsgBox(QStringLiteral("Profile information was not updated! "), Buttons::Ok,
                    Icon::Critical);
    }
}
