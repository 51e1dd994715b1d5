#include "shell/modmain.h"

#include "shell/databasesetting.h"
#include "shell/feature.h"
#include "shell/frmconnecting.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace {

const QString RuleLine = QStringLiteral("%") + QString(51, QLatin1Char('-')) + QStringLiteral("%");
const QString FrameLine = QStringLiteral("%") + QString(51, QLatin1Char(' ')) + QStringLiteral("%");
const QString Banner = QString(11, QLatin1Char(' ')) + QStringLiteral("Tillora - Error Log");
const QString Procedure = QStringLiteral("SubMain Load Procedure");
// How long start-up keeps asking for the owner profile while the file is held elsewhere.
constexpr int BusyRetrySeconds = 5;

// Runs one start-up step. A file not found or out of reach is passed over (the caller goes
// on as if a test had passed); others go to the start-up error handler.
template <typename F> bool step(F&& f) {
    try {
        f();
        return true;
    } catch (const app::AppError& e) {
        if (e.number() == sowery::ErrorNumber::FileNotFound ||
            e.number() == sowery::ErrorNumber::PathFileAccess) {
            tk().SetScreenPointer(Pointer::Default);
            return false;
        }
        throw;
    }
}

void reportStartupError(int number, const QString& description) {
    tk().SetScreenPointer(Pointer::Hourglass);
    WriteErrorLog(number, description);
    tk().SetScreenPointer(Pointer::Default);
    const QString crlf = QStringLiteral("\r\n");
    tk().MsgBox(QStringLiteral("ERROR #") + QString::number(number) + crlf + crlf + description +
                    crlf + QStringLiteral("In the: ModMain code module") + crlf +
                    QStringLiteral("Procedure: ") + Procedure,
                Buttons::Ok, Icon::Critical, QString::fromLatin1(app::Title), Answer::Ok);
}

} // namespace

void WriteErrorLog(int number, const QString& description) {
    const QString path = app::AppPath(QStringLiteral("/bin/error.log"));
    const bool fresh = !QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return; // nowhere to write; the message box still tells the user
    }
    QTextStream out(&file);
    const QString crlf = QStringLiteral("\r\n");
    if (fresh) {
        out << RuleLine << crlf << Banner << crlf << RuleLine << crlf;
    }
    const QDateTime now = tk().Now();
    const QLocale locale;
    out << FrameLine << crlf;
    out << locale.toString(now.date(), QLocale::ShortFormat) << "  "
        << locale.toString(now.time(), QLocale::ShortFormat) << "  "
        << "Error:" << number << crlf;
    out << Procedure << crlf << "---" << crlf << description << crlf << RuleLine << crlf;
}

QString ChooseDatabase(const QStringList& arguments) {
    const DatabaseSetting option = DatabaseArgument(arguments);
    if (!option.refusal.isEmpty()) {
        sowery::SetDatabaseUrl(QString());
        return option.refusal;
    }
    QString url = option.url;
    QString refusal;
    QFile settings(app::AppPath(QStringLiteral("/toolshed/database.ini")));
    if (url.isEmpty() && settings.open(QIODevice::ReadOnly)) {
        const DatabaseSetting setting =
            ReadDatabaseSetting(settings.readAll(), QDir::toNativeSeparators(settings.fileName()));
        url = setting.url;
        refusal = setting.refusal;
    }
    sowery::SetDatabaseUrl(url);
    return refusal;
}

namespace {

// One look at the server, made on a thread of its own so that the window thread stays
// free to show that it is connecting and to take a Cancel. A check given up on is left
// to run out (libpq's own time-out ends it); it touches nothing but this state.
struct ServerCheck {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool reached = false;
    QString reason;
};
std::shared_ptr<ServerCheck> lastCheck;

void checkServer(const QString& connect, const std::shared_ptr<ServerCheck>& check) {
    bool reached = false;
    QString reason;
    try {
        sowery::Connection server(connect);
        server.OpenAndBegin(false);
        server.Execute(QStringLiteral("SELECT COUNT(*) FROM tblConfig"), {});
        server.Close();
        reached = true;
    } catch (const sowery::ConnectionError& e) {
        reason = e.error().description;
    } catch (const sowery::StatementError& e) {
        reason = e.error().description;
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    const std::lock_guard<std::mutex> lock(check->mutex);
    check->reached = reached;
    check->reason = reason;
    check->done = true;
    check->ended.notify_all();
}

// A server that answers at once never flashes the window up.
constexpr int ConnectingWindowAfterMs = 300;

} // namespace

void WaitForServerCheck() {
    if (const std::shared_ptr<ServerCheck> check = lastCheck) {
        std::unique_lock<std::mutex> lock(check->mutex);
        check->ended.wait(lock, [&] { return check->done; });
    }
}

bool CheckDatabase(QString* reason, bool* cancelled) {
    if (cancelled) {
        *cancelled = false;
    }
    tk().SetScreenPointer(Pointer::Hourglass);
    const QString folder = app::AppFolder();
    if (QDir::currentPath() != QDir(folder).absolutePath()) {
        QDir::setCurrent(folder);
    }
    if (!sowery::DatabaseUrl().isEmpty()) {
        // The server stands in for the file: reached, and holding the tables.
        auto check = std::make_shared<ServerCheck>();
        lastCheck = check;
        std::thread(checkServer, SharedPlow().GetstrConnect(), check).detach();
        frmConnecting window(ServerOf(sowery::DatabaseUrl()));
        QElapsedTimer waited;
        waited.start();
        bool done = false;
        while (!done && !window.Cancelled()) {
            if (!window.isVisible() && waited.elapsed() >= ConnectingWindowAfterMs) {
                // An hourglass over the Cancel button would say it cannot be pressed.
                tk().SetScreenPointer(Pointer::Default);
                window.show();
                window.raise();
                window.activateWindow();
            }
            tk().ProcessEvents();
            std::unique_lock<std::mutex> lock(check->mutex);
            done = check->ended.wait_for(lock, std::chrono::milliseconds(20),
                                         [&] { return check->done; });
        }
        window.hide();
        tk().SetScreenPointer(Pointer::Arrow);
        if (!done) {
            if (cancelled) {
                *cancelled = true;
            }
            return false;
        }
        const std::lock_guard<std::mutex> lock(check->mutex);
        if (reason && !check->reached) {
            *reason = check->reason;
        }
        return check->reached;
    }
    const bool present = QFileInfo::exists(app::AppPath(QStringLiteral("/toolshed/harvo.mgr")));
    tk().SetScreenPointer(Pointer::Arrow);
    return present;
}

void CheckOwnerProfile() {
    SharedRecordset = SharedPlow().LoadConfig();
    // No record set is a failed query, not an empty table: most often another program
    // holds the file past the busy timeout. Asking for a profile then would store a second
    // one, so wait for the file a little and otherwise say it is busy and end.
    if (!SharedRecordset) {
        const QDateTime start = tk().Now();
        while (!SharedRecordset && start.secsTo(tk().Now()) < BusyRetrySeconds) {
            Pause(1);
            SharedRecordset = SharedPlow().LoadConfig();
        }
    }
    if (!SharedRecordset) {
        tk().SetScreenPointer(Pointer::Default);
        tk().MsgBox(QStringLiteral("The database is in use by another program.\r\n\r\nClose the "
                                   "other program and start Tillora again. "),
                    Buttons::Ok, Icon::Critical, QStringLiteral(" CRITICAL ERROR - DATABASE BUSY"),
                    Answer::Ok);
        ShutDown(ExitDatabaseBusy);
        return;
    }
    if (SharedRecordset->IsEOF() && SharedRecordset->IsBOF()) {
        RunFirstRun();
        CloseSharedRecordset();
        return;
    }
    const QVariant name = SharedRecordset->Fields(QStringLiteral("FullName"));
    if (!name.isNull()) {
        app::strOwnerName = name.toString();
    }
    CloseSharedRecordset();
    tk().SetScreenPointer(Pointer::Default);
}

bool StartUp() {
    ClearShutDownRequest();
    tk().SetScreenPointer(Pointer::Hourglass);
    tk().ClearClipboard();
    // The library is linked, not registered; the help pages live under Help/.
    try {
        QString refusal; // a database.ini that names no usable database
        step([&] { refusal = ChooseDatabase(QCoreApplication::arguments()); });
        step([] { NewSharedPlow(); });
        bool present = true;
        bool cancelled = false;
        QString reason = refusal;
        step([&] { present = refusal.isEmpty() && CheckDatabase(&reason, &cancelled); });
        if (cancelled) {
            // The grower gave up waiting; they know why, so no box follows.
            ShutDown(ExitConnectCancelled);
            return false;
        }
        if (!present) {
            tk().SetScreenPointer(Pointer::Default);
            // A server that cannot be reached is reported the same way, with its reason;
            // the program never falls back to the file.
            const QString text =
                sowery::DatabaseUrl().isEmpty() && refusal.isEmpty()
                    ? QStringLiteral("Database Not Found.\r\n\r\nThe database cannot be renamed "
                                     "and must reside in the original installation folder! ")
                    : QStringLiteral("Database Not Found.\r\n\r\nThe database server cannot be "
                                     "reached:\r\n") +
                          reason;
            tk().MsgBox(text, Buttons::Ok, Icon::Critical,
                        QStringLiteral(" CRITICAL ERROR - DATABASE NOT FOUND"), Answer::Ok);
            ShutDown(ExitDatabaseNotFound);
            return false;
        }
        step([] { RunStartUpSteps(); });
        step([] { CheckOwnerProfile(); });
        if (ShutDownRequested()) {
            return false;
        }
        step([] { tk().SetScreenPointer(Pointer::Hourglass); });
        frmMain* main = nullptr;
        step([&] {
            main = new frmMain();
            SetMainWindow(main);
        });
        step([] {
            frmSplash splash;
            splash.Load();
        });
        bool sunday = true;
        step([&] { sunday = tk().Today().dayOfWeek() == Qt::Sunday; });
        if (sunday) {
            PurgeErrorLog();
        }
        step([] { tk().SetScreenPointer(Pointer::Default); });
        step([&] {
            if (main) {
                main->showMaximized();
            }
        });
        return true;
    } catch (const app::AppError& e) {
        reportStartupError(e.number(), e.description());
    } catch (const std::bad_alloc&) {
        reportStartupError(sowery::ErrorNumber::OutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        reportStartupError(sowery::ErrorNumber::Internal, QString::fromLocal8Bit(e.what()));
    }
    // Nothing that start-up loaded stays behind.
    if (frmMain* main = MainWindow()) {
        SetMainWindow(nullptr);
        delete main;
    }
    ShutDown(ExitStartUpError);
    return false;
}
