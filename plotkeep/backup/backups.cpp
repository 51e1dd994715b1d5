#include "backup/backups.h"

#include "connection.h"
#include "shell/databasefiles.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"
#include "shell/toolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace backup {

namespace {

const QString DatabaseTail = QLatin1String(app::DatabaseTail);
const QString BackupsTail = QLatin1String(app::BackupsTail);

// The copy yields the processor and the disk to everything else, so start-up and the
// windows do not wait behind it. (Linux's idle classes; failures leave normal priority.)
void yieldToTheProgram() {
    sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
    constexpr int IoprioWhoProcess = 1, IoprioClassIdle = 3, IoprioClassShift = 13;
    syscall(SYS_ioprio_set, IoprioWhoProcess, 0, IoprioClassIdle << IoprioClassShift);
}

// The day of the newest daily copy in `folder`; invalid when there is none.
QDate NewestDailyCopy(const QString& folder) {
    static const QRegularExpression daily(QStringLiteral("^harvo-(\\d{4}-\\d{2}-\\d{2})\\.mgr$"));
    QDate newest;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("harvo-*.mgr")}, QDir::Files)) {
        const QRegularExpressionMatch match = daily.match(name);
        const QDate day =
            match.hasMatch() ? QDate::fromString(match.captured(1), Qt::ISODate) : QDate();
        if (day.isValid() && (!newest.isValid() || day > newest)) {
            newest = day;
        }
    }
    return newest;
}

// Holds the worker thread. A child of the application, so the program waits for a copy
// in progress when it ends normally (ShutDown ends the process at once, which leaves at
// most a ".partial" file that the next copy clears).
class Worker : public QObject {
  public:
    ~Worker() override;
    void Join() {
        if (thread.joinable()) {
            thread.join();
        }
    }
    // On the user-interface thread: the log is written by one thread only.
    void Deliver(const DailyResult& result, const QDate& today) {
        last = result;
        if (result.failed()) {
            WriteErrorLog(sowery::ErrorNumber::PathFileAccess,
                          QStringLiteral("Automatic backup to %1 failed: %2")
                              .arg(QDir::toNativeSeparators(result.path), result.error));
            const QString told = today.toString(Qt::ISODate) + result.path;
            if (toldOf != told) {
                toldOf = told;
                Tell(result);
            }
        }
    }
    // The log alone is read by nobody: the grower hears of a failed copy in plain words,
    // once the main window is up (not over the splash), and once a day at most.
    void Tell(const DailyResult& result) {
        frmMain* main = MainWindow();
        if (!main || !main->isVisible()) {
            QTimer::singleShot(500, this, [this, result] { Tell(result); });
            return;
        }
        // Said again, more plainly, once the newest good copy is over a week old.
        const QDate newest = NewestDailyCopy(QFileInfo(result.path).absolutePath());
        const QDate today = tk().Today();
        const QString age =
            !newest.isValid()
                ? QStringLiteral("\r\n\r\nThere is no good copy of your records at all.")
            : newest.daysTo(today) > 7
                ? QStringLiteral("\r\n\r\nThe newest good copy is from %1, more than a week ago.")
                      .arg(QLocale().toString(newest, QLocale::LongFormat))
                : QString();
        tk().MsgBox(QStringLiteral("Today's backup copy of your records could not be made.") +
                        QStringLiteral("\r\n\r\n") + result.error +
                        QStringLiteral("\r\n\r\nYour records are as they were, but have no new "
                                       "copy. Check that the disk has room and that this "
                                       "folder can be written to:\r\n\r\n") +
                        QDir::toNativeSeparators(QFileInfo(result.path).absolutePath()) + age +
                        QStringLiteral(" "),
                    Buttons::Ok, Icon::Exclamation, QStringLiteral("Tillora"), Answer::Ok);
    }
    // Starts the copy asked for by StartAutoBackup, once.
    void Launch() {
        if (!pending) {
            return;
        }
        const Job job = *pending;
        pending.reset();
        Worker* target = this;
        thread = std::thread([job, target] {
            yieldToTheProgram();
            DailyResult result;
            try {
                result = RunDailyBackup(job.database, job.folder, job.today);
            } catch (const std::exception& e) {
                result.error = QString::fromLocal8Bit(e.what());
            }
            QMetaObject::invokeMethod(
                target, [target, result, today = job.today] { target->Deliver(result, today); },
                Qt::QueuedConnection);
        });
    }
    struct Job {
        QString database, folder;
        QDate today;
    };
    std::optional<Job> pending;
    std::thread thread;
    DailyResult last;
    QString toldOf; // the day and the copy of the failure last told
};

Worker* worker = nullptr;

Worker::~Worker() {
    Join();
    worker = nullptr;
}

Worker& theWorker() {
    if (!worker) {
        worker = new Worker;
        worker->setParent(QCoreApplication::instance());
    }
    return *worker;
}

} // namespace

QString BackupsFolder() {
    return app::BackupsFolder();
}

QString DatabasePath() {
    return app::DatabasePath();
}

QString DailyName(const QDate& day) {
    return QStringLiteral("harvo-%1.mgr").arg(day.toString(Qt::ISODate));
}

QString KeptName(const QDate& day) {
    return QStringLiteral("harvo-kept-%1.mgr").arg(day.toString(Qt::ISODate));
}

QString BeforeRestoreName(const QDateTime& when) {
    return QStringLiteral("harvo-before-restore-%1.mgr")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

bool IsServerDatabase() {
    return app::IsServerDatabase();
}

QList<Copy> ListCopies(const QString& folder) {
    static const QRegularExpression daily(QStringLiteral("^harvo-(\\d{4}-\\d{2}-\\d{2})\\.mgr$"));
    static const QRegularExpression before(
        QStringLiteral("^harvo-before-(restore|import)-(\\d{4}-\\d{2}-\\d{2}-\\d{6})\\.mgr$"));
    QList<Copy> copies;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("harvo-*.mgr")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (const auto m = daily.match(name); m.hasMatch()) {
            const QDate day = QDate::fromString(m.captured(1), Qt::ISODate);
            if (day.isValid()) {
                copies.append({path, QDateTime(day, QTime(0, 0)), Copy::Made::Daily});
            }
        } else if (const auto b = before.match(name); b.hasMatch()) {
            const QDateTime when =
                QDateTime::fromString(b.captured(2), QStringLiteral("yyyy-MM-dd-HHmmss"));
            if (when.isValid()) {
                copies.append({path, when,
                               b.captured(1) == QLatin1String("restore")
                                   ? Copy::Made::BeforeRestore
                                   : Copy::Made::BeforeImport});
            }
        }
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const Copy& a, const Copy& b) { return a.taken > b.taken; });
    return copies;
}

DailyResult RunDailyBackup(const QString& database, const QString& folder, const QDate& today,
                           int keep) {
    DailyResult result;
    result.path = folder + QLatin1Char('/') + DailyName(today);
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("The folder %1 could not be made.").arg(folder);
        return result;
    }
    // Left by a copy that was cut short; another copy of the program may be writing its
    // own beside them just now, and that one stays.
    sowery::RemoveLeftovers(folder);
    if (QFileInfo(result.path).isFile()) {
        return result;
    }
    if (!sowery::CopyDatabase(database, result.path, &result.error)) {
        if (result.error.isEmpty()) {
            result.error = QStringLiteral("The copy could not be written.");
        }
        return result;
    }
    result.taken = true;
    int kept = 0;
    for (const Copy& copy : ListCopies(folder)) {
        if (copy.made != Copy::Made::Daily) {
            continue; // kept until the user removes them
        }
        if (++kept > keep && QFile::remove(copy.path)) {
            result.removed << copy.path;
        }
    }
    return result;
}

void StartAutoBackup() {
    QDate today;
    try {
        if (IsServerDatabase()) {
            return;
        }
        today = tk().Today();
    } catch (...) {
        return; // start-up meets the same failure at its own step and reports it there
    }
    WaitForAutoBackup();
    Worker& w = theWorker();
    w.pending = {DatabasePath(), BackupsFolder(), today};
    // The thread starts at the first turn of the event loop (the splash's pauses), so that
    // building the main window before it does not share the machine with the copy.
    QTimer::singleShot(0, &w, [&w] { w.Launch(); });
}

void WaitForAutoBackup() {
    if (!worker) {
        return;
    }
    worker->Launch();
    worker->Join();
    QCoreApplication::sendPostedEvents(worker, QEvent::MetaCall);
}

DailyResult LastAutoBackup() {
    return worker ? worker->last : DailyResult{};
}

namespace {

// A name of this process's own beside the database, which RemoveLeftovers knows.
QString freshName(const QString& database) {
    static std::atomic<int> serial{0};
    return QStringLiteral("%1.restoring-%2-%3").arg(database).arg(::getpid()).arg(++serial);
}

} // namespace

PreparedRestore::~PreparedRestore() {
    if (!fresh.isEmpty()) {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
    }
}

PreparedRestore::PreparedRestore(PreparedRestore&& other) noexcept
    : chosen(std::move(other.chosen)), fresh(std::exchange(other.fresh, QString())),
      report(std::move(other.report)) {}

PreparedRestore& PreparedRestore::operator=(PreparedRestore&& other) noexcept {
    if (this != &other) {
        PreparedRestore gone(std::move(*this));
        chosen = std::move(other.chosen);
        fresh = std::exchange(other.fresh, QString());
        report = std::move(other.report);
    }
    return *this;
}

PreparedRestore PrepareRestore(const QString& appFolder, const QString& chosen,
                               const sowery::ReadBounds& bounds) {
    const QString database = appFolder + DatabaseTail;
    sowery::RemoveLeftovers(QFileInfo(database).absolutePath());
    PreparedRestore prepared;
    prepared.chosen = chosen;
    const QString fresh = freshName(database);
    prepared.report = sowery::ImportDatabase(chosen, fresh, database, bounds);
    if (prepared.report.ok()) {
        prepared.fresh = fresh;
    }
    return prepared;
}

RestoreResult FinishRestore(const QString& appFolder, const PreparedRestore& prepared,
                            const QDateTime& when, const Progress& progress) {
    using Status = RestoreResult::Status;
    RestoreResult result;
    result.report = prepared.report;
    if (!prepared.ok()) {
        result.status = Status::Refused;
        return result;
    }
    const QString database = appFolder + DatabaseTail;
    const QString folder = appFolder + BackupsTail;
    result.safetyCopy = folder + QLatin1Char('/') + BeforeRestoreName(when);
    if (!QDir().mkpath(folder) ||
        !sowery::CopyDatabase(database, result.safetyCopy, &result.error)) {
        result.status = Status::SafetyCopyFailed;
        return result;
    }
    if (progress) {
        progress(300);
    }
    const auto step = [&progress](int permille) {
        if (progress) {
            progress(300 + permille * 7 / 10);
        }
    };
    if (!sowery::ReplaceDatabase(database, prepared.fresh, &result.error, step)) {
        result.status = Status::ReplaceFailed;
        return result;
    }
    result.status = Status::Restored;
    return result;
}

RestoreResult RestoreDatabase(const QString& appFolder, const QString& chosen,
                              const QDateTime& when) {
    using Status = RestoreResult::Status;
    const QString database = appFolder + DatabaseTail;
    if (QFileInfo(chosen).canonicalFilePath() == QFileInfo(database).canonicalFilePath()) {
        RestoreResult result;
        result.status = Status::SameFile;
        return result;
    }
    const PreparedRestore prepared = PrepareRestore(appFolder, chosen);
    return FinishRestore(appFolder, prepared, when);
}

} // namespace backup
