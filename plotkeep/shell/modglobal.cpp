/*
 * Keeps the program-wide state that every window shares: the application folder, the owner name,
 * one shared data-access object and record set, and a shut-down flag. The folder lives in a
 * function-local static that is cleaned when set. AppPath only appends to it, so SetAppFolder must
 * run before any path is built. SharedPlow creates its object on first use, and ShutDown releases
 * it and closes the record set before ending the process.
 */
#include "shell/modglobal.h"

#include "shell/feature.h"
#include "shell/textbox.h"
#include "shell/toolkit.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QWidget>

namespace app {

QString strOwnerName;

namespace {
QString& folder() {
    static QString f;
    return f;
}
} // namespace

QString VersionCaption(const QString& suffix) {
    return QStringLiteral("Version %1.%2").arg(Major).arg(Minor) + suffix;
}

QString AppFolder() {
    return folder();
}

void SetAppFolder(const QString& f) {
    // cleanPath drops a trailing slash, so a folder of "C:/app/" with the tail "/bin/error.log"
    // gives "C:/app/bin/error.log" without a doubled separator.
    folder() = QDir::cleanPath(f);
    sowery::Plow::SetApplicationFolder(folder());
}

QString AppPath(const QString& tail) {
    return folder() + tail;
}

// Members initialise in declaration order, so description_ already holds the moved text when utf8_
// is built from it; what() points into utf8_ for as long as the error lives.
AppError::AppError(int number, QString description)
    : number_(number), description_(std::move(description)), utf8_(description_.toUtf8()) {}

} // namespace app

namespace {
std::unique_ptr<sowery::Plow> sharedPlow;
}

sowery::RecordsetPtr SharedRecordset;

sowery::Plow& SharedPlow() {
    // After ReleaseSharedPlow, the next call builds a fresh object.
    if (!sharedPlow) {
        NewSharedPlow();
    }
    return *sharedPlow;
}

void NewSharedPlow() {
    // The new object exists before the old one goes, as when a reference is reassigned.
    auto fresh = std::make_unique<sowery::Plow>();
    sharedPlow = std::move(fresh);
}

void ReleaseSharedPlow() {
    sharedPlow.reset();
}

void CloseSharedRecordset() {
    if (SharedRecordset) {
        SharedRecordset->Close();
        SharedRecordset.reset();
    }
}

void TrimTextControls(QWidget* window) {
    if (!window) {
        return;
    }
    // Text boxes only: a combo box's own line edit keeps its blanks.
    for (TextBox* box : window->findChildren<TextBox*>()) {
        const QString trimmed = sowery::TrimBlanks(box->text());
        if (trimmed != box->text()) {
            box->setText(trimmed);
        }
    }
    for (NotesBox* box : window->findChildren<NotesBox*>()) {
        const QString text = box->toPlainText();
        const QString trimmed = sowery::TrimBlanks(text);
        if (trimmed != text) {
            box->setPlainText(trimmed);
        }
    }
}

void PurgeErrorLog() {
    const QString log = app::AppPath(QStringLiteral("/bin/error.log"));
    if (QFile::exists(log)) {
        QFile::remove(log);
    }
}

bool Pause(int seconds) {
    const QDateTime start = tk().Now();
    const qint64 startSecond = start.toSecsSinceEpoch();
    // Whole seconds are compared: Pause(1) started at 10.9 s runs through seconds 10 and 11 and
    // stops at 12 (about 1.1 s), while one started at 10.0 s waits about 2 s.
    while (tk().Now().toSecsSinceEpoch() - startSecond <= seconds) {
        tk().ProcessEvents();
        // A short rest between rounds keeps the wait from spinning a core.
        QThread::msleep(5);
    }
    return true;
}

namespace {
bool shutDownRequested = false;
}

bool ShutDownRequested() {
    return shutDownRequested;
}
void ClearShutDownRequest() {
    shutDownRequested = false;
}

void ShutDown(int status) {
    // The flag is set before anything is released, so ShutDownRequested already reads true while
    // the shut-down steps run.
    shutDownRequested = true;
    ReleaseSharedPlow();
    CloseSharedRecordset();
    RunShutDownSteps();
    QDir::setCurrent(app::AppFolder());
    tk().SetScreenPointer(Pointer::Default);
    tk().EndProcess(status);
}
