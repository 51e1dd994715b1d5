#pragma once

#include "backup.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Dated copies of the database in toolshed/backups, the daily copy taken at start-up and
// the restore of a copy. Nothing here shows a window; the commands are in backupcommands.h.
namespace backup {

// How many daily copies are kept; the oldest goes when a newer one is taken.
inline constexpr int KeepDaily = 14;

// toolshed/backups under the application folder.
QString BackupsFolder();
QString DatabasePath();
// "harvo-YYYY-MM-DD.mgr"
QString DailyName(const QDate& day);
// "harvo-before-restore-YYYY-MM-DD-HHMMSS.mgr"
QString BeforeRestoreName(const QDateTime& when);
// "harvo-kept-YYYY-MM-DD.mgr": the name Back Up Now suggests, outside the daily rotation,
// so a copy made by hand is never deleted by the program.
QString KeptName(const QDate& day);

// True when the database lives on a server (the connection's provider is neither empty
// nor SQLite): its own backups apply, and the program takes none.
bool IsServerDatabase();

// One copy found in the backups folder.
struct Copy {
    enum class Made {
        Daily,         // by the daily backup, deleted in its turn
        BeforeRestore, // by a restore, of the records it replaced
        BeforeImport,  // by an import, of the records before it ("harvo-before-import-...")
    };
    QString path;
    QDateTime taken; // from the file's name; the time is 00:00 for a daily copy
    Made made;
};
// The copies in `folder`, newest first.
QList<Copy> ListCopies(const QString& folder);

// What one run of the daily backup did.
struct DailyResult {
    bool taken = false;  // a copy was made
    QString error;       // why the copy could not be made (empty when none failed)
    QString path;        // the copy made or attempted
    QStringList removed; // older daily copies deleted to keep KeepDaily
    bool failed() const { return !error.isEmpty(); }
};
// Copies `database` to `folder`/harvo-`today`.mgr unless a copy of that day is there,
// then deletes daily copies beyond the newest `keep`. Runs on any thread.
DailyResult RunDailyBackup(const QString& database, const QString& folder, const QDate& today,
                           int keep = KeepDaily);

// Starts the daily backup of the program's database on a worker thread and returns at
// once. A failure is written to the error log once the worker is done, and told to the
// user in one message box, once a day, when the main window is up. Does nothing for a
// server database.
void StartAutoBackup();
// Waits for a running daily backup and writes its failure to the log now. For the
// restore, the tests and the measurements.
void WaitForAutoBackup();
// The last daily backup's result, once WaitForAutoBackup or the event loop delivered it.
DailyResult LastAutoBackup();

// How a restore ended.
struct RestoreResult {
    enum class Status {
        Restored,
        Refused,          // the chosen file is not a sound database of the program
        SameFile,         // the chosen file is the database in use
        SafetyCopyFailed, // the records in use could not be copied first: nothing replaced
        ReplaceFailed,    // the database in use stays as it was
    };
    Status status = Status::Refused;
    sowery::FileReport report; // of the chosen file
    QString safetyCopy;        // where the records in use were copied first
    QString error;
};
// How far a step got, per mille; called on the thread that does the work.
using Progress = std::function<void(int permille)>;

// The records of a chosen file, read into a fresh database of the program's own schema
// beside the database in use, waiting to be put in place. The fresh database is removed
// when this goes.
class PreparedRestore {
  public:
    PreparedRestore() = default;
    ~PreparedRestore();
    PreparedRestore(PreparedRestore&& other) noexcept;
    PreparedRestore& operator=(PreparedRestore&& other) noexcept;
    PreparedRestore(const PreparedRestore&) = delete;
    PreparedRestore& operator=(const PreparedRestore&) = delete;

    QString chosen;
    QString fresh;             // the fresh database; empty when the file was refused
    sowery::FileReport report; // the verdict, and the fresh database's counts
    bool ok() const { return report.ok() && !fresh.isEmpty(); }
};

// Reads `chosen` into a fresh database (sowery::ImportDatabase): the first half of a
// restore, which changes nothing in use. `appFolder` holds toolshed/harvo.mgr.
PreparedRestore PrepareRestore(const QString& appFolder, const QString& chosen,
                               const sowery::ReadBounds& bounds = {});
// Copies the database in use to the backups folder as a before-restore copy stamped
// `when`, then writes the prepared records into the database in use, in place and at once
// for every connection (sowery::ReplaceDatabase).
RestoreResult FinishRestore(const QString& appFolder, const PreparedRestore& prepared,
                            const QDateTime& when, const Progress& progress = {});

// Both halves at once. Shows nothing, so a test can run it in a process of its own.
RestoreResult RestoreDatabase(const QString& appFolder, const QString& chosen,
                              const QDateTime& when);

} // namespace backup
