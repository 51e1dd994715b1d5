// Restore From Backup on copies of 100,000 crops: the restore from the chosen file to the
// records in place, beside a bare sqlite3_backup of the same file (into a new file, and
// into the database in place); and the restore list over 14 such copies: when its rows
// show and when the last one is read.
//   bench_restore
#include "backup/backups.h"
#include "backup/frmrestore.h"
#include "benchdata.h"
#include "plow.h"
#include "schema.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Sorts a copy and takes the middle element. For an even count it takes the upper of the two
// middles, so {1,2,3,4} gives 3. An empty list gives 0.
double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Prints the fastest and the median run in fixed-width columns.
void print(const char* what, const QList<double>& ms) {
    std::printf("%-46s best %8.1f ms  median %8.1f ms\n", what,
                *std::min_element(ms.begin(), ms.end()), median(ms));
}

// The yardstick: the online backup alone, every page in one step, as the engine does it.
void bareBackup(const QString& from, const QString& to) {
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QFile::encodeName(to).constData(), &dst,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Copies src's main database over dst's main. A null handle means init failed, and the error
    // message is read from dst.
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        std::printf("backup of %s failed: %s\n", qPrintable(from), sqlite3_errmsg(dst));
        std::exit(1);
    }
    // A page count of -1 copies all remaining pages in one step.
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(dst);
    sqlite3_close(src);
}

} // namespace

// Times five rounds of three operations on the same 100,000-crop copy: a bare backup into a new
// file, a bare backup over the database in use, and the program's two-stage restore. It then times
// the restore window opening over fourteen copies.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    QTemporaryDir dir;
    const QString database = dir.path() + "/toolshed/harvo.mgr";
    const QString chosen = dir.path() + "/chosen.mgr";
    sowery::CreateDatabase(chosen);
    FillCrops(chosen, 100000);
    QDir().mkpath(dir.path() + "/bin");
    QDir().mkpath(dir.path() + "/toolshed");
    app::SetAppFolder(dir.path());
    sowery::Plow::SetApplicationFolder(dir.path());
    std::printf("copy: 100,000 crops, %.1f MiB\n", QFileInfo(chosen).size() / 1048576.0);

    // The database in use: 100,000 other crops, in the mode the program keeps it.
    auto resetDatabase = [&] {
        // Removes the database together with any leftover WAL, shared-memory or rollback-journal
        // files; the empty tail removes the database file itself.
        for (const char* tail : {"", "-wal", "-shm", "-journal"}) {
            QFile::remove(database + tail);
        }
        QFile::copy(chosen, database);
        sowery::Plow plow;
        plow.CountCrops(); // the first opening moves it to the write-ahead log
    };

    QList<double> bareNew, bareInPlace, prepare, finish, whole;
    for (int i = 0; i < 5; ++i) {
        // bare.mgr is removed first, so each run's backup writes into a new file.
        const QString fresh = dir.path() + "/bare.mgr";
        QFile::remove(fresh);
        QElapsedTimer t;
        t.start();
        bareBackup(chosen, fresh);
        bareNew << t.nsecsElapsed() / 1e6;

        // Reset before each in-place run, so every run starts from the same database in the same
        // mode.
        resetDatabase();
        t.restart();
        bareBackup(chosen, database);
        bareInPlace << t.nsecsElapsed() / 1e6;

        resetDatabase();
        // Clears the backups folder before the clock starts, so files from earlier rounds do not
        // stay there.
        QDir(dir.path() + "/toolshed/backups").removeRecursively();
        t.restart();
        {
            // The block splits the restore into PrepareRestore and FinishRestore, each timed on
            // its own. `whole` is read after the block closes, so it also covers destroying
            // `prepared` and `r`.
            const backup::PreparedRestore prepared = backup::PrepareRestore(dir.path(), chosen);
            prepare << t.nsecsElapsed() / 1e6;
            QElapsedTimer f;
            f.start();
            const backup::RestoreResult r = backup::FinishRestore(
                dir.path(), prepared, QDateTime::currentDateTime().addSecs(i));
            finish << f.nsecsElapsed() / 1e6;
            if (r.status != backup::RestoreResult::Status::Restored) {
                std::printf("restore failed: %s\n", qPrintable(r.error));
                return 1;
            }
        }
        whole << t.nsecsElapsed() / 1e6;
    }
    print("bare sqlite3_backup into a new file", bareNew);
    print("bare sqlite3_backup into the database in use", bareInPlace);
    print("restore: read and check into a fresh database", prepare);
    print("restore: safety copy and backup in place", finish);
    print("restore: chosen file to records in place", whole);
    // These are ratios of medians. For example, whole at 400 ms and bareNew at 100 ms prints 4.00.
    std::printf("restore / bare backup into a new file         %8.2f x (medians)\n",
                median(whole) / median(bareNew));
    std::printf("restore / bare backup into the database       %8.2f x (medians)\n",
                median(whole) / median(bareInPlace));

    // The restore list over 14 copies.
    const QString backups = dir.path() + "/toolshed/backups";
    QDir(backups).removeRecursively();
    QDir().mkpath(backups);
    for (int d = 1; d <= 14; ++d) {
        // The fourteen copies are named by DailyName for fourteen consecutive days.
        QFile::copy(chosen, backups + "/" + backup::DailyName(QDate(2026, 12, 1).addDays(d)));
    }
    QList<double> shown, read;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        frmRestore window;
        // Rows are counted right after construction, so `shown` measures what the constructor
        // listed, while reading the copies goes on afterwards.
        const int rows = window.findChild<QTreeWidget*>("lvBackups")->topLevelItemCount();
        shown << t.nsecsElapsed() / 1e6;
        // Runs events for up to 5 ms at a time until the window reports the list read, so `read`
        // covers every copy.
        while (!window.ListRead()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        read << t.nsecsElapsed() / 1e6;
        // The row count is checked only after timing, so the check does not add to the measured
        // times.
        if (rows != 14) {
            std::printf("the list showed %d rows\n", rows);
            return 1;
        }
    }
    print("restore list of 14 copies: rows shown", shown);
    print("restore list of 14 copies: every copy read", read);
    return 0;
}
