/*
 * Implements the first-run owner-profile window. ShowFirstRun keeps one window in a file-level
 * guarded pointer, shows it and blocks in a local event loop until Finished arrives. hideEvent
 * emits Finished on every hide, so any way the window hides ends the wait. Closing from the title
 * bar instead asks whether to end the program.
 */
#include "profile/frmaddconfig.h"

#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>

namespace {
// Guarded pointer: it becomes null if the window is deleted, so Instance and the delete in
// ShowFirstRun never see a dangling window.
QPointer<frmAddConfig> instance;
}

frmAddConfig::frmAddConfig(QWidget* parent)
    : ProfileForm(35,
                  {{QStringLiteral("cmdSave"), QStringLiteral("&Save")},
                   {QStringLiteral("cmdHelp"), QStringLiteral("&Help")},
                   {QStringLiteral("cmdClear"), QStringLiteral("&Clear")}},
                  parent) {
    setObjectName(QStringLiteral("frmAddConfig"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Application modal, so no other window takes input while start-up waits on the profile.
    setWindowModality(Qt::ApplicationModal);
    Frame(QStringLiteral(".1"), QStringLiteral("Owner Profile"));
    tk().SetWindowPointer(this, Pointer::Default);
    connect(cmdSave(), &QPushButton::clicked, this, &frmAddConfig::Save);
    connect(cmdHelp(), &QPushButton::clicked, this,
            [] { tk().OpenHelp(QStringLiteral("configure.htm")); });
    // Fixed at the size the fields and buttons built in ProfileForm's constructor ask for.
    setFixedSize(sizeHint());
}

frmAddConfig* frmAddConfig::Instance() {
    return instance;
}

void frmAddConfig::ShowFirstRun() {
    // Removes any window left from an earlier call; on the first call the pointer is null and the
    // delete does nothing.
    delete instance;
    instance = new frmAddConfig();
    instance->show();
    tk().SetFocus(instance->txtBox(0));
    // The local loop keeps events flowing but holds the caller here until Finished quits it.
    QEventLoop loop;
    connect(instance, &frmAddConfig::Finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void frmAddConfig::Save() {
    if (!TrimAndCheck()) {
        return;
    }
    Busy(true);
    const QStringList profile = ProfileArray();
    const bool saved = Written([&] { return SharedPlow().AddConfig(profile); });
    // Element 9 is the joined full name; the global owner name is set here whether or not `saved`
    // is true.
    app::strOwnerName = profile[9];
    Finish(saved, {QStringLiteral("Profile information was not saved! "),
                   QStringLiteral("Profile information saved! "), QString()});
}

void frmAddConfig::CloseWindow() {
    hide();
}

void frmAddConfig::closeEvent(QCloseEvent* event) {
    tk().SetWindowPointer(this, Pointer::Default);
    const Answer answer =
        tk().MsgBox(QStringLiteral("This form must be completed before Tillora can continue! "
                                   "\r\n\r\nDo you want to close the Tillora program now? "),
                    Buttons::YesNo, Icon::Question, QStringLiteral("Continue or Exit"), Answer::No);
    // Anything but Yes, including the No default, leaves the window open and start-up still
    // waiting.
    if (answer != Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept(); // the window hides, which ends the wait (hideEvent)
    ShutDown();
}

void frmAddConfig::hideEvent(QHideEvent* event) {
    ProfileForm::hideEvent(event);
    emit Finished();
}
