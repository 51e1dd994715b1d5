#include "backup.h"

#include "schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace sowery {

namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// Pages copied per backup step. Between steps the source is unlocked, so a writer elsewhere
// waits for one step at most, not for the whole copy.
constexpr int ChunkPages = 1024;
// How long a step may find the source locked, all told, before the copy gives up.
constexpr int BusyGiveUpMs = 20000;
constexpr int BusyTimeoutMs = 5000;
// Copies started over because the source changed, before the rest is copied in one step.
constexpr int MaxRestarts = 3;

QString message(sqlite3* db) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(QFileInfo(path).absoluteFilePath());
}

// Opens `path` (never a "file:" URI: the path is made absolute first).
Db open(const QString& path, int flags, QString* error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(nativePath(path).constData(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        if (error) {
            *error = message(raw);
        }
        return nullptr;
    }
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    return db;
}

bool exec(sqlite3* db, const char* sql, QString* error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (error) {
            *error = message(db);
        }
        return false;
    }
    return true;
}

// The first column of every row of `sql`; false on an engine failure.
bool column(sqlite3* db, const char* sql, const QString& bound, QStringList* out, int* code) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
    if (rc == SQLITE_OK && !bound.isNull()) {
        const QByteArray text = bound.toUtf8();
        rc = sqlite3_bind_text(raw, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW) {
            out->append(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                                  sqlite3_column_bytes(raw, 0)));
        }
    }
    *code = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    return rc == SQLITE_DONE;
}

// Every table of the program's schema with its columns, read from the schema itself made
// in memory, so the check can never drift from what the build creates.
const QMap<QString, QStringList>& expectedColumns() {
    static const QMap<QString, QStringList> expected = [] {
        QMap<QString, QStringList> tables;
        Db db =
            open(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        for (const QString& statement : SchemaStatements()) {
            exec(db.get(), statement.toUtf8().constData(), nullptr);
        }
        QStringList names;
        int code = 0;
        column(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'tbl%'",
               QString(), &names, &code);
        for (const QString& name : names) {
            column(db.get(), "SELECT name FROM pragma_table_info(?)", name, &tables[name], &code);
        }
        return tables;
    }();
    return expected;
}

bool fsyncPath(const QString& path, bool directory) {
    const int fd =
        ::open(nativePath(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void removeWithJournal(const QString& path) {
    QFile::remove(path);
    for (const char* tail : {"-journal", "-wal", "-shm"}) {
        QFile::remove(path + QLatin1String(tail));
    }
}

// Whether the write-ahead log beside `database` holds nothing (or is not there).
bool logEmpty(const QString& database) {
    const QFileInfo log(database + QStringLiteral("-wal"));
    return !log.exists() || log.size() == 0;
}

// Takes the write lock of `db` (the file at `database`) with its write-ahead log empty:
// every committed row is then in the file itself, and nothing can be logged until the lock
// is let go. With the rollback journal there is no log, and the lock also waits for readers.
bool holdWithEmptyLog(sqlite3* db, const QString& database, QString* error) {
    for (int attempt = 0; attempt < MaxRestarts; ++attempt) {
        // A reader in the middle of the log makes the checkpoint stop short; it is tried
        // again, and the log is only ever judged under the lock.
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (!exec(db, "BEGIN EXCLUSIVE", error)) {
            return false;
        }
        if (logEmpty(database)) {
            return true;
        }
        exec(db, "ROLLBACK", nullptr);
    }
    if (error) {
        *error = QStringLiteral("The database stayed busy with another program.");
    }
    return false;
}

// Copies `source` into a new file at `partial` (replacing whatever is there) and flushes it
// to disk. The copy keeps the rollback journal, whatever the source uses, so that no
// write-ahead log can ever be paired with it by name once it is renamed.
bool copyInto(const QString& source, const QString& partial, QString* error) {
    if (!QFileInfo(source).isFile()) {
        if (error) {
            *error = QStringLiteral("The file '%1' could not be found.").arg(source);
        }
        return false;
    }
    removeWithJournal(partial);
    const int readFlags =
        QFileInfo(source).isWritable() ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    Db src = open(source, readFlags, error);
    if (!src) {
        return false;
    }
    // Short waits per step: the copy itself retries, and gives up after BusyGiveUpMs.
    sqlite3_busy_timeout(src.get(), 200);
    bool ok = false;
    {
        Db dst = open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
        if (!dst) {
            return false;
        }
        // The copy is flushed once at the end and only renamed into place when whole, so
        // it needs neither a journal nor a flush per step.
        exec(dst.get(), "PRAGMA journal_mode=OFF", nullptr);
        exec(dst.get(), "PRAGMA synchronous=OFF", nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
        if (!backup) {
            if (error) {
                *error = message(dst.get());
            }
            removeWithJournal(partial);
            return false;
        }
        int rc = SQLITE_OK;
        int restarts = 0;
        int lastRemaining = 0;
        int chunk = ChunkPages;
        QElapsedTimer busy;
        while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            rc = sqlite3_backup_step(backup, chunk);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                if (!busy.isValid()) {
                    busy.start();
                } else if (busy.elapsed() >= BusyGiveUpMs) {
                    break;
                }
                sqlite3_sleep(20);
                continue;
            }
            busy.invalidate();
            // A write elsewhere between two steps starts the copy over; a source written
            // that often is then copied in one step under its read lock.
            const int remaining = sqlite3_backup_remaining(backup);
            if (remaining > lastRemaining && ++restarts >= MaxRestarts) {
                chunk = -1;
            }
            lastRemaining = remaining;
        }
        const int finish = sqlite3_backup_finish(backup);
        ok = rc == SQLITE_DONE && finish == SQLITE_OK;
        if (!ok && error) {
            *error = rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                         ? QStringLiteral("The database stayed locked by another program.")
                         : QString::fromUtf8(sqlite3_errstr(rc == SQLITE_DONE ? finish : rc));
        }
        // The backup copies the source's first page as it is, and with it the mark of
        // write-ahead-log mode when the source has it; the copy is marked for the rollback
        // journal, so that it is whole on its own wherever it is copied or put back.
        if (ok) {
            ok = exec(dst.get(), "PRAGMA journal_mode=DELETE", error);
        }
    }
    if (ok && !fsyncPath(partial, false)) {
        ok = false;
        if (error) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (!ok) {
        removeWithJournal(partial);
    }
    return ok;
}

// Renames `from` over `to` (replacing it in one step) and flushes the folder, so the new
// name survives a power cut.
bool renameOver(const QString& from, const QString& to, QString* error) {
    if (std::rename(nativePath(from).constData(), nativePath(to).constData()) != 0) {
        if (error) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
        }
        return false;
    }
    fsyncPath(QFileInfo(to).absolutePath(), true);
    return true;
}

} // namespace

FileReport InspectDatabase(const QString& path, Inspection depth) {
    FileReport report;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        report.detail = QStringLiteral("The file could not be read.");
        return report;
    }
    if (info.size() == 0) {
        report.verdict = FileReport::Verdict::Empty;
        return report;
    }
    if (file.read(16) != QByteArray("SQLite format 3\0", 16)) {
        report.verdict = FileReport::Verdict::Foreign;
        report.detail = QStringLiteral("Not an SQLite database.");
        return report;
    }
    file.close();
    QString error;
    Db db = open(path, SQLITE_OPEN_READONLY, &error);
    if (!db) {
        report.verdict = FileReport::Verdict::Damaged;
        report.detail = error;
        return report;
    }
    auto damaged = [&](const QString& detail) {
        report.verdict = FileReport::Verdict::Damaged;
        report.detail = detail;
        return report;
    };
    QStringList rows;
    int code = 0;
    if (!column(db.get(), "SELECT name FROM sqlite_master", QString(), &rows, &code)) {
        return damaged(message(db.get()));
    }
    if (depth == Inspection::Full) {
        rows.clear();
        if (!column(db.get(), "PRAGMA integrity_check(20)", QString(), &rows, &code)) {
            return damaged(message(db.get()));
        }
        if (rows != QStringList{QStringLiteral("ok")}) {
            return damaged(rows.value(0));
        }
    }
    const auto& expected = expectedColumns();
    for (auto table = expected.begin(); table != expected.end(); ++table) {
        QStringList present;
        if (!column(db.get(), "SELECT name FROM pragma_table_info(?)", table.key(), &present,
                    &code)) {
            return damaged(message(db.get()));
        }
        if (present.isEmpty()) {
            report.verdict = FileReport::Verdict::Foreign;
            report.detail = QStringLiteral("No table %1.").arg(table.key());
            return report;
        }
        for (const QString& name : table.value()) {
            if (!present.contains(name, Qt::CaseInsensitive)) {
                report.verdict = FileReport::Verdict::Foreign;
                report.detail = QStringLiteral("No column %1.%2.").arg(table.key(), name);
                return report;
            }
        }
    }
    qint64* counts[] = {&report.crops, &report.equipment, &report.suppliers};
    const char* statements[] = {"SELECT COUNT(*) FROM tblCrops", "SELECT COUNT(*) FROM tblEquip",
                                "SELECT COUNT(*) FROM tblVendors"};
    for (int i = 0; i < 3; ++i) {
        rows.clear();
        if (!column(db.get(), statements[i], QString(), &rows, &code)) {
            return damaged(message(db.get()));
        }
        *counts[i] = rows.value(0).toLongLong();
    }
    report.verdict = FileReport::Verdict::Good;
    return report;
}

bool CopyDatabase(const QString& source, const QString& target, QString* error) {
    const QString partial = target + QStringLiteral(".partial");
    if (!copyInto(source, partial, error)) {
        return false;
    }
    if (!renameOver(partial, target, error)) {
        removeWithJournal(partial);
        return false;
    }
    return true;
}

bool ReplaceDatabase(const QString& database, const QString& replacement, QString* error) {
    // Beside the database, so the rename stays within one file system and is atomic.
    const QString restoring = database + QStringLiteral(".restoring");
    if (!copyInto(replacement, restoring, error)) {
        return false;
    }
    // Hold the old file against every writer while it is swapped: a write in flight
    // elsewhere finishes first (and a crashed one is rolled back), and none starts on the
    // file that is about to go. In write-ahead-log mode its log is emptied into it first:
    // SQLite applies a log to whatever file bears its name, so the restored file must
    // never find one with the old file's pages, not even after a crash right after the
    // rename.
    Db old;
    if (QFileInfo::exists(database)) {
        old = open(database, SQLITE_OPEN_READWRITE, error);
        if (!old || !holdWithEmptyLog(old.get(), database, error)) {
            removeWithJournal(restoring);
            return false;
        }
    }
    if (!renameOver(restoring, database, error)) {
        removeWithJournal(restoring);
        return false;
    }
    if (old) {
        // The old file's empty log and its shared-memory index go while the lock still
        // keeps writers out; the restored file (rollback journal, as every copy) makes
        // fresh ones when the program next opens it. SQLite itself never deletes them on
        // closing a file that was renamed over.
        QFile::remove(database + QStringLiteral("-wal"));
        QFile::remove(database + QStringLiteral("-shm"));
        fsyncPath(QFileInfo(database).absolutePath(), true);
        exec(old.get(), "ROLLBACK", nullptr);
    }
    return true;
}

} // namespace sowery
