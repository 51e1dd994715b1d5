#include "backup.h"

#include "schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace sowery {

namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Pages copied per backup step. Between steps the source is unlocked, so a writer elsewhere
// waits for one step at most, not for the whole copy.
constexpr int ChunkPages = 1024;
// How long a step may find the source locked, all told, before the copy gives up.
constexpr int BusyGiveUpMs = 20000;
constexpr int BusyTimeoutMs = 5000;
// Copies started over because the source changed, before the rest is copied in one step.
constexpr int MaxRestarts = 3;
// Virtual machine steps between two looks at the clock while a foreign file is read.
constexpr int ProgressEvery = 4000;
// The longest text a row of a file from elsewhere may hold in one value; the windows
// take far less.
constexpr int LongestValue = 1 << 20;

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

QString text(sqlite3_stmt* st, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

// The first column of every row of `sql`; false on an engine failure.
bool column(sqlite3* db, const char* sql, const QString& bound, QStringList* out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement st(raw, sqlite3_finalize);
    if (rc == SQLITE_OK && !bound.isNull()) {
        const QByteArray bytes = bound.toUtf8();
        rc = sqlite3_bind_text(raw, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW) {
            out->append(text(raw, 0));
        }
    }
    return rc == SQLITE_DONE;
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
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
        for (const QString& name : TableNames()) {
            column(db.get(), "SELECT name FROM pragma_table_info(?)", name, &tables[name]);
        }
        return tables;
    }();
    return expected;
}

// The columns of `table` that the schema declares REAL: a value there must be a number.
QStringList numberColumns(const QString& table) {
    static const QMap<QString, QStringList> numbers = [] {
        QMap<QString, QStringList> out;
        Db db =
            open(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        for (const QString& statement : SchemaStatements()) {
            exec(db.get(), statement.toUtf8().constData(), nullptr);
        }
        for (const QString& name : TableNames()) {
            column(db.get(), "SELECT name FROM pragma_table_info(?) WHERE type = 'REAL'", name,
                   &out[name]);
        }
        return out;
    }();
    return numbers.value(table);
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

// A temporary name of this process's own beside `path`: "<path>.<kind>-<pid>-<n>".
QString ownTemporary(const QString& path, const char* kind) {
    static std::atomic<int> serial{0};
    return QStringLiteral("%1.%2-%3-%4")
        .arg(path, QLatin1String(kind))
        .arg(::getpid())
        .arg(++serial);
}

// A file from elsewhere, opened for reading only, its schema distrusted: no trigger or
// view runs, no function the schema names is called unless it is harmless, the file can
// never be written, and every statement ends once the time is up or the read is called off.
class ForeignFile {
  public:
    ForeignFile(const QString& path, const ReadBounds& bounds) : bounds_(bounds) {
        clock_.start();
        db_ = open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &error_);
        if (!db_) {
            return;
        }
        sqlite3* db = db_.get();
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, LongestValue);
        sqlite3_progress_handler(db, ProgressEvery, &ForeignFile::overTime, this);
        exec(db, "PRAGMA trusted_schema=OFF", nullptr);
        exec(db, "PRAGMA query_only=ON", nullptr);
        exec(db, "PRAGMA cell_size_check=ON", nullptr);
        exec(db, "PRAGMA mmap_size=0", nullptr);
    }
    sqlite3* get() const { return db_.get(); }
    const QString& openError() const { return error_; }
    bool stopped() const { return stopped_; }
    void report(int permille) const {
        if (bounds_.progress) {
            bounds_.progress(permille);
        }
    }
    // The verdict for a statement that failed: ended by the clock, or the engine's words.
    FileReport failed(FileReport::Verdict otherwise) const {
        FileReport r;
        if (stopped_) {
            r.verdict = FileReport::Verdict::TooSlow;
            r.detail = bounds_.cancel && bounds_.cancel->load()
                           ? QStringLiteral("The reading was called off.")
                           : QStringLiteral("It could not be read within %1 seconds.")
                                 .arg(bounds_.limitMs / 1000.0);
        } else {
            r.verdict = otherwise;
            r.detail = message(db_.get());
        }
        return r;
    }

  private:
    static int overTime(void* self) {
        auto* file = static_cast<ForeignFile*>(self);
        if ((file->bounds_.cancel && file->bounds_.cancel->load()) ||
            file->clock_.elapsed() > file->bounds_.limitMs) {
            file->stopped_ = true;
            return 1;
        }
        return 0;
    }
    Db db_;
    QString error_;
    ReadBounds bounds_;
    QElapsedTimer clock_;
    bool stopped_ = false;
};

FileReport verdict(FileReport::Verdict v, const QString& detail) {
    FileReport r;
    r.verdict = v;
    r.detail = detail;
    return r;
}

// The checks before a file is opened as a database: there, readable, not empty, an SQLite
// header. Good when the file may be opened.
FileReport checkHeader(const QString& path) {
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return verdict(FileReport::Verdict::Missing, QStringLiteral("The file could not be read."));
    }
    if (info.size() == 0) {
        return verdict(FileReport::Verdict::Empty, QString());
    }
    if (file.read(16) != QByteArray("SQLite format 3\0", 16)) {
        return verdict(FileReport::Verdict::Foreign, QStringLiteral("Not an SQLite database."));
    }
    return verdict(FileReport::Verdict::Good, QString());
}

// PRAGMA integrity_check on `db`; Good when it says "ok".
FileReport integrity(const ForeignFile& file) {
    QStringList rows;
    if (!column(file.get(), "PRAGMA integrity_check(20)", QString(), &rows)) {
        return file.failed(FileReport::Verdict::Damaged);
    }
    if (rows != QStringList{QStringLiteral("ok")}) {
        return verdict(FileReport::Verdict::Damaged, rows.value(0));
    }
    return verdict(FileReport::Verdict::Good, QString());
}

// Each of the program's tables is a real table of the file, with every column the
// program uses. A view, a virtual table, a missing table or column is named.
FileReport checkTables(const ForeignFile& file) {
    const auto& expected = expectedColumns();
    for (auto table = expected.begin(); table != expected.end(); ++table) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(file.get(),
                           "SELECT type, sql FROM sqlite_schema WHERE name = ? COLLATE NOCASE", -1,
                           &raw, nullptr);
        Statement st(raw, sqlite3_finalize);
        if (!raw) {
            return file.failed(FileReport::Verdict::Damaged);
        }
        const QByteArray name = table.key().toUtf8();
        sqlite3_bind_text(raw, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(raw);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            return file.failed(FileReport::Verdict::Damaged);
        }
        if (rc == SQLITE_DONE) {
            return verdict(FileReport::Verdict::Foreign,
                           QStringLiteral("No table %1.").arg(table.key()));
        }
        const QString type = text(raw, 0);
        if (type != QLatin1String("table")) {
            return verdict(FileReport::Verdict::Foreign,
                           QStringLiteral("%1 is a %2, not a table.").arg(table.key(), type));
        }
        if (text(raw, 1).simplified().startsWith(QLatin1String("CREATE VIRTUAL"),
                                                 Qt::CaseInsensitive)) {
            return verdict(FileReport::Verdict::Foreign,
                           QStringLiteral("%1 is a virtual table, not a table.").arg(table.key()));
        }
        QStringList present;
        if (!column(file.get(), "SELECT name FROM pragma_table_info(?)", table.key(), &present)) {
            return file.failed(FileReport::Verdict::Damaged);
        }
        for (const QString& column : table.value()) {
            if (!present.contains(column, Qt::CaseInsensitive)) {
                return verdict(FileReport::Verdict::Foreign,
                               QStringLiteral("No column %1.%2.").arg(table.key(), column));
            }
        }
    }
    return verdict(FileReport::Verdict::Good, QString());
}

// The rows of the three record tables, into `report`.
FileReport count(const ForeignFile& file, FileReport report) {
    qint64* counts[] = {&report.crops, &report.equipment, &report.suppliers};
    const char* statements[] = {"SELECT COUNT(*) FROM main.tblCrops",
                                "SELECT COUNT(*) FROM main.tblEquip",
                                "SELECT COUNT(*) FROM main.tblVendors"};
    for (int i = 0; i < 3; ++i) {
        QStringList rows;
        if (!column(file.get(), statements[i], QString(), &rows)) {
            return file.failed(FileReport::Verdict::Damaged);
        }
        *counts[i] = rows.value(0).toLongLong();
    }
    report.verdict = FileReport::Verdict::Good;
    return report;
}

// The page size the header of the database file at `path` names; 0 when it cannot be told.
int headerPageSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(16)) {
        return 0;
    }
    const QByteArray bytes = file.read(2);
    if (bytes.size() != 2) {
        return 0;
    }
    const int size = (quint8(bytes[0]) << 8) | quint8(bytes[1]);
    return size == 1 ? 65536 : size;
}

// Copies the rows of `table` from `from` into `into` by column name, then checks that every
// number column holds a number. `done` counts the rows copied so far, out of `total`.
FileReport copyRows(const ForeignFile& from, sqlite3* into, const QString& table, qint64 total,
                    qint64* done) {
    const QStringList columns = expectedColumns().value(table);
    QStringList names, marks;
    for (const QString& c : columns) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    const QByteArray select = QStringLiteral("SELECT %1 FROM main.%2")
                                  .arg(names.join(QLatin1Char(',')), quoted(table))
                                  .toUtf8();
    const QByteArray insert =
        QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
            .arg(quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
            .toUtf8();
    sqlite3_stmt* rawRead = nullptr;
    sqlite3_stmt* rawWrite = nullptr;
    sqlite3_prepare_v2(from.get(), select.constData(), -1, &rawRead, nullptr);
    Statement read(rawRead, sqlite3_finalize);
    if (!rawRead) {
        return from.failed(FileReport::Verdict::Damaged);
    }
    sqlite3_prepare_v2(into, insert.constData(), -1, &rawWrite, nullptr);
    Statement write(rawWrite, sqlite3_finalize);
    if (!rawWrite) {
        return verdict(FileReport::Verdict::Damaged, message(into));
    }
    const int id = int(columns.indexOf(QStringLiteral("ID")));
    auto which = [&] {
        return id >= 0 && sqlite3_column_type(rawRead, id) != SQLITE_NULL
                   ? QStringLiteral("the row with ID %1 of %2").arg(text(rawRead, id), table)
                   : QStringLiteral("row %1 of %2").arg(*done + 1).arg(table);
    };
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rawRead)) == SQLITE_ROW) {
        for (int c = 0; c < int(columns.size()); ++c) {
            sqlite3_value* value = sqlite3_column_value(rawRead, c);
            if (sqlite3_value_type(value) == SQLITE_BLOB) {
                return verdict(
                    FileReport::Verdict::BadValue,
                    QStringLiteral("%1 holds binary data in %2.").arg(which(), columns[c]));
            }
            sqlite3_bind_value(rawWrite, c + 1, value);
        }
        if (sqlite3_step(rawWrite) != SQLITE_DONE) {
            return verdict(FileReport::Verdict::BadValue,
                           QStringLiteral("%1 cannot be kept: %2").arg(which(), message(into)));
        }
        sqlite3_reset(rawWrite);
        if (++*done % 2048 == 0) {
            from.report(int(std::min<qint64>(900, 100 + 800 * *done / std::max<qint64>(1, total))));
        }
    }
    if (rc != SQLITE_DONE) {
        return from.failed(FileReport::Verdict::Damaged);
    }
    // A text that does not read as a number stays text in a number column: the program
    // would take it for another amount.
    const QStringList numbers = numberColumns(table);
    if (!numbers.isEmpty()) {
        QStringList tests;
        for (const QString& c : numbers) {
            tests << QStringLiteral("typeof(%1) NOT IN ('real', 'integer', 'null')").arg(quoted(c));
        }
        QStringList found;
        const QByteArray sql = QStringLiteral("SELECT ID FROM main.%1 WHERE %2 LIMIT 1")
                                   .arg(quoted(table), tests.join(QStringLiteral(" OR ")))
                                   .toUtf8();
        if (!column(into, sql.constData(), QString(), &found)) {
            return verdict(FileReport::Verdict::Damaged, message(into));
        }
        if (!found.isEmpty()) {
            return verdict(FileReport::Verdict::BadValue,
                           QStringLiteral("The row with ID %1 of %2 holds a text where a number "
                                          "belongs.")
                               .arg(found[0], table));
        }
    }
    return verdict(FileReport::Verdict::Good, QString());
}

// The counters that keep a deleted row's ID from being handed out again go on from where
// the file's stood, when it has them.
void carrySequence(const ForeignFile& from, sqlite3* into) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(from.get(),
                           "SELECT name, seq FROM main.sqlite_sequence WHERE typeof(seq) = "
                           "'integer'",
                           -1, &raw, nullptr) != SQLITE_OK) {
        return; // a file without the counters
    }
    Statement read(raw, sqlite3_finalize);
    sqlite3_stmt* rawWrite = nullptr;
    sqlite3_prepare_v2(into, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1", -1,
                       &rawWrite, nullptr);
    Statement write(rawWrite, sqlite3_finalize);
    while (rawWrite && sqlite3_step(raw) == SQLITE_ROW) {
        if (!TableNames().contains(text(raw, 0))) {
            continue;
        }
        sqlite3_bind_value(rawWrite, 1, sqlite3_column_value(raw, 0));
        sqlite3_bind_int64(rawWrite, 2, sqlite3_column_int64(raw, 1));
        sqlite3_step(rawWrite);
        sqlite3_reset(rawWrite);
    }
}

// Copies `source` into a new file at `partial` (replacing whatever is there) and flushes it
// to disk. The copy keeps the rollback journal, whatever the source uses, so that no
// write-ahead log can ever be paired with it by name once it is renamed.
// Runs a backup to its end and finishes it: waits out a locked source for a while, and
// with `restartAware` copies a source that keeps being written between steps in one step
// under its read lock. `progress` hears thousandths done. False, with `error`, on failure.
bool runBackup(sqlite3_backup* backup, bool restartAware, const std::function<void(int)>& progress,
               QString* error) {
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
        // A write elsewhere between two steps starts the copy over; a source written that
        // often is then copied in one step under its read lock.
        const int remaining = sqlite3_backup_remaining(backup);
        if (restartAware && remaining > lastRemaining && ++restarts >= MaxRestarts) {
            chunk = -1;
        }
        lastRemaining = remaining;
        const int pages = sqlite3_backup_pagecount(backup);
        if (progress && pages > 0) {
            progress(int(1000 - qint64(1000) * remaining / pages));
        }
    }
    const int finish = sqlite3_backup_finish(backup);
    const bool ok = rc == SQLITE_DONE && finish == SQLITE_OK;
    if (!ok && error) {
        *error = rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                     ? QStringLiteral("The database stayed locked by another program.")
                     : QString::fromUtf8(sqlite3_errstr(rc == SQLITE_DONE ? finish : rc));
    }
    return ok;
}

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
        ok = runBackup(backup, true, {}, error);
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

FileReport InspectDatabase(const QString& path, Inspection depth, const ReadBounds& bounds) {
    FileReport report = checkHeader(path);
    if (!report.ok()) {
        return report;
    }
    const ForeignFile file(path, bounds);
    if (!file.get()) {
        return verdict(FileReport::Verdict::Damaged, file.openError());
    }
    QStringList rows;
    if (!column(file.get(), "SELECT name FROM sqlite_schema", QString(), &rows)) {
        return file.failed(FileReport::Verdict::Damaged);
    }
    if (depth == Inspection::Full) {
        report = integrity(file);
        if (!report.ok()) {
            return report;
        }
    }
    report = checkTables(file);
    if (!report.ok()) {
        return report;
    }
    return count(file, report);
}

FileReport ImportDatabase(const QString& source, const QString& target, const QString& pageSizeOf,
                          const ReadBounds& bounds) {
    FileReport report = InspectDatabase(source, Inspection::Full, bounds);
    if (!report.ok()) {
        return report;
    }
    const ForeignFile from(source, bounds);
    if (!from.get()) {
        return verdict(FileReport::Verdict::Damaged, from.openError());
    }
    from.report(100);
    removeWithJournal(target);
    QString error;
    if (CreateDatabase(target, &error) != CreateResult::Created) {
        return verdict(FileReport::Verdict::Missing,
                       QStringLiteral("A new database could not be made: %1").arg(error));
    }
    auto refuse = [&](FileReport r) {
        removeWithJournal(target);
        return r;
    };
    {
        Db into = open(target, SQLITE_OPEN_READWRITE, &error);
        if (!into) {
            return refuse(verdict(FileReport::Verdict::Missing, error));
        }
        // A page size unlike the live file's cannot be copied into it while that file
        // keeps a write-ahead log; the empty database is rebuilt to match.
        const int wanted = pageSizeOf.isEmpty() ? 0 : headerPageSize(pageSizeOf);
        if (wanted > 0 && wanted != headerPageSize(target)) {
            exec(into.get(), QStringLiteral("PRAGMA page_size=%1").arg(wanted).toUtf8().constData(),
                 nullptr);
            exec(into.get(), "VACUUM", nullptr);
        }
        // Made for one copy into the live file and thrown away after: a crash loses
        // nothing that a journal would save.
        exec(into.get(), "PRAGMA journal_mode=OFF", nullptr);
        exec(into.get(), "PRAGMA synchronous=OFF", nullptr);
        exec(into.get(), "PRAGMA cache_size=-65536", nullptr);
        // The source is read in one read transaction, so every table shows one moment.
        if (!exec(from.get(), "BEGIN", nullptr) || !exec(into.get(), "BEGIN", &error)) {
            return refuse(verdict(FileReport::Verdict::Damaged, error));
        }
        const qint64 total = report.crops + report.equipment + report.suppliers;
        qint64 done = 0;
        for (const QString& table : TableNames()) {
            const FileReport copied = copyRows(from, into.get(), table, total, &done);
            if (!copied.ok()) {
                return refuse(copied);
            }
        }
        carrySequence(from, into.get());
        if (!exec(into.get(), "COMMIT", &error)) {
            return refuse(verdict(FileReport::Verdict::Damaged, error));
        }
        exec(from.get(), "COMMIT", nullptr);
    }
    from.report(920);
    // The database that will go in place is checked too, read as warily as the source.
    const ForeignFile made(target, bounds);
    if (!made.get()) {
        return refuse(verdict(FileReport::Verdict::Damaged, made.openError()));
    }
    report = integrity(made);
    if (report.ok()) {
        report = checkTables(made);
    }
    if (report.ok()) {
        report = count(made, report);
    }
    if (!report.ok()) {
        return refuse(report);
    }
    from.report(1000);
    return report;
}

bool CopyDatabase(const QString& source, const QString& target, QString* error) {
    const QString partial = ownTemporary(target, "partial");
    if (!copyInto(source, partial, error)) {
        return false;
    }
    if (!renameOver(partial, target, error)) {
        removeWithJournal(partial);
        return false;
    }
    return true;
}

void RemoveLeftovers(const QString& folder) {
    static const QRegularExpression leftover(
        QStringLiteral("\\.(?:partial|restoring)-(\\d+)-\\d+(?:-journal|-wal|-shm)?$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const auto m = leftover.match(name);
        if (!m.hasMatch()) {
            continue;
        }
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) {
            QFile::remove(dir.filePath(name));
        }
    }
}

bool ReplaceDatabase(const QString& database, const QString& replacement, QString* error,
                     const std::function<void(int)>& progress) {
    if (!QFileInfo::exists(database)) {
        return CopyDatabase(replacement, database, error);
    }
    Db src = open(replacement, SQLITE_OPEN_READONLY, error);
    if (!src) {
        return false;
    }
    Db dst = open(database, SQLITE_OPEN_READWRITE, error);
    if (!dst) {
        return false;
    }
    // The backup's own write transaction holds the live file from its first step to its
    // last: other writers wait, readers go on with the old records until it commits, and
    // then read the new ones (the backup moves the file's change counter and schema
    // cookie, so no connection trusts what it cached). The file's journal, rollback or
    // write-ahead, makes the commit atomic against a crash.
    sqlite3_busy_timeout(dst.get(), 200);
    sqlite3_backup* backup = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
    if (!backup) {
        if (error) {
            *error = message(dst.get());
        }
        return false;
    }
    // Left unfinished, the backup rolls its transaction back: the old records stay.
    if (!runBackup(backup, false, progress, error)) {
        return false;
    }
    // The restored pages sit in the write-ahead log; folding them into the file now keeps
    // the log from growing, where no reader stands in the way.
    sqlite3_wal_checkpoint_v2(dst.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return true;
}

} // namespace sowery
