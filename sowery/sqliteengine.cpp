#include "sqliteengine.h"

#include "recordslots.h"

#include "enginevalues.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace sowery {

namespace {

const EngineError NotOpen{ErrorNumber::ConnectionNotOpen,
                          QStringLiteral("The connection is not open.")};

using values::isNullValue;

// Binds `value` to parameter `index`. Texts are copied into `texts`, which the caller
// reserved for all of them (three bytes per character), so that they stay where they are
// until the statement is reset and the engine need not copy them again.
int bind(sqlite3_stmt* st, int index, const QVariant& value, std::string& texts) {
    if (isNullValue(value)) {
        return sqlite3_bind_null(st, index);
    }
    switch (value.typeId()) {
    case QMetaType::Double:
        // Read in place: a large write binds thousands of values, and the general
        // conversion costs more than the binding itself.
        return sqlite3_bind_double(st, index, *static_cast<const double*>(value.constData()));
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, index, value.toLongLong());
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        const size_t start = texts.size();
        // Most texts are plain ASCII: their characters are their UTF-8 bytes.
        const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
        bool ascii = true;
        for (qsizetype i = 0; i < text.size() && ascii; ++i) {
            ascii = from[i] < 0x80;
            texts.push_back(char(from[i]));
        }
        if (!ascii) {
            texts.resize(start);
            const QByteArray utf8 = text.toUtf8();
            texts.append(utf8.constData(), size_t(utf8.size()));
        }
        return sqlite3_bind_text64(st, index, texts.data() + start,
                                   sqlite3_uint64(texts.size() - start), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(st, index, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

} // namespace

SqliteEngine::SqliteEngine(int busyTimeoutMs, Mode mode)
    : busyTimeoutMs_(busyTimeoutMs), waitMs_(busyTimeoutMs), mode_(mode) {}

bool SqliteEngine::LocalFileSystem(qint64 type) {
    // statfs's magic numbers (linux/magic.h) of the disk file systems a desktop uses.
    static constexpr qint64 local[] = {
        0xEF53,     // ext2, ext3, ext4
        0x58465342, // xfs
        0x9123683E, // btrfs
        0x01021994, // tmpfs
        0x858458F6, // ramfs
        0xF2F52010, // f2fs
        0x2FC12FC1, // zfs
        0xCA451A4E, // bcachefs
        0x3153464A, // jfs
        0x52654973, // reiserfs
        0x3434,     // nilfs2
        0x794C7630, // overlayfs
        0xF15F,     // ecryptfs
        0x4D44,     // vfat
        0x2011BAB0, // exfat
        0x7366746E, // ntfs3
        0x482B,     // hfsplus
        0x15013346, // udf
    };
    return std::find(std::begin(local), std::end(local), type) != std::end(local);
}

qint64 SqliteEngine::FileSystemType(const QString& path) {
    struct statfs fs {};
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0) {
        return -1;
    }
    return static_cast<qint64>(static_cast<quint32>(fs.f_type));
}

SqliteEngine::~SqliteEngine() {
    Close();
}

EngineError SqliteEngine::lastError() const {
    EngineError error{sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_))};
    if (error.number == SQLITE_CONSTRAINT_UNIQUE || error.number == SQLITE_CONSTRAINT_PRIMARYKEY) {
        // "UNIQUE constraint failed: tblCrops.CropID" (columns joined by ", ").
        const QString marker = QStringLiteral("constraint failed: ");
        const qsizetype at = error.description.indexOf(marker);
        if (at >= 0) {
            error.takenKey = error.description.mid(at + marker.size()).split(QStringLiteral(", "));
        }
    }
    return error;
}

void SqliteEngine::Open(const QString& dataSource) {
    Close();
    const EngineError missing{
        SQLITE_CANTOPEN,
        QStringLiteral("The database file '%1' could not be found.").arg(dataSource)};
    if (dataSource.isEmpty()) {
        throw StatementError(missing);
    }
    // This build of the engine reads a name that starts with "file:" as a URI; an absolute
    // path never does, so '?' and '#' in a folder name stay part of the name.
    const QByteArray path = QFile::encodeName(QFileInfo(dataSource).absoluteFilePath());
    // Never SQLITE_OPEN_CREATE for the program: a missing database must not come back
    // empty. One connection serves one thread at a time, so the engine need not lock
    // around every call (reading a long list makes millions of them).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                      (mode_ == Mode::CreateFile ? SQLITE_OPEN_CREATE : 0);
    ::sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        EngineError error{db ? sqlite3_extended_errcode(db) : rc,
                          QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
        sqlite3_close_v2(db);
        const bool absent = mode_ != Mode::CreateFile && !QFileInfo::exists(dataSource);
        throw StatementError(absent ? missing : error);
    }
    db_ = db;
    longWritePath_ = path + "-import";
    sqlite3_busy_handler(db_, &SqliteEngine::busyWait, this);
    if (mode_ == Mode::ExistingFile) {
        chooseJournal(QString::fromLocal8Bit(path));
    }
}

// Puts the file in the journal mode its file system allows, on every opening: a file made
// by an older version, restored from a copy or moved to another disk is switched the first
// time the program opens it there. The mode is kept in the file, so most openings find it
// set already. A switch needs the file to itself for a moment; when another connection is
// reading just then, this connection goes on in the file's present mode without waiting,
// and a later one switches.
void SqliteEngine::chooseJournal(const QString& path) {
    const bool local = LocalFileSystem(FileSystemType(path));
    waitMs_ = local ? busyTimeoutMs_ : std::max(busyTimeoutMs_, NetworkBusyTimeoutMs);
    noWait_ = true;
    sqlite3_exec(db_, local ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", nullptr,
                 nullptr, nullptr);
    noWait_ = false;
}

// Waits for another connection's lock in short, varied sleeps, up to the busy timeout. The
// engine's own handler sleeps ever longer (up to 100 ms at a time), so two copies of the
// program saving at once do not take turns: the one asleep wakes only to find the other
// holding the lock again, until its time runs out.
int SqliteEngine::busyWait(void* engine, int count) {
    auto* self = static_cast<SqliteEngine*>(engine);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        self->busySince_ = now;
        self->longWriteSeen_ = false;
    }
    if (self->noWait_) {
        return 0;
    }
    const auto waited = now - self->busySince_;
    if (waited >= std::chrono::milliseconds(self->waitMs_)) {
        // The lock's holder is another copy's import: wait for it to end, as long as any
        // wait of the program. Once it has ended, the ordinary wait starts afresh, as the
        // lock may already be another writer's, who came while the import ran.
        if (waited < std::chrono::milliseconds(LongWriteWaitMs) && self->longWriteRunning()) {
            self->longWriteSeen_ = true;
        } else if (self->longWriteSeen_) {
            self->longWriteSeen_ = false;
            self->busySince_ = now;
        } else {
            return 0;
        }
    }
    thread_local std::minstd_rand jitter(std::random_device{}());
    sqlite3_sleep(1 + static_cast<int>(jitter() % 3));
    return 1;
}

void SqliteEngine::exec(const char* statement) {
    if (!db_) {
        throw StatementError(NotOpen);
    }
    if (sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw StatementError(lastError());
    }
}

// BEGIN IMMEDIATE takes the file's write lock at once, waiting only for another writer:
// in write-ahead-log mode readers never hold it up, before or at COMMIT. With the rollback
// journal (network file systems) the COMMIT still waits for whoever is reading just then,
// up to the busy wait. A plain BEGIN takes no lock until the first read.
void SqliteEngine::Begin(bool forWriting) {
    try {
        exec(forWriting ? "BEGIN IMMEDIATE" : "BEGIN");
    } catch (const StatementError& e) {
        if ((e.error().number & 0xff) == SQLITE_BUSY && longWriteRunning()) {
            throw StatementError({e.error().number, LongWriteRunning()});
        }
        throw;
    }
}

// Taken only while holding the file's write lock, so no other long write holds it; a
// waiting writer's look (a shared lock of an instant) is the only thing to wait for.
void SqliteEngine::BeginLongWrite() {
    Begin(true);
    const int fd = ::open(longWritePath_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return; // others then wait only their busy wait, as for any write
    }
    for (int tries = 0; tries < 100; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            longWriteLock_ = fd;
            return;
        }
        sqlite3_sleep(1);
    }
    ::close(fd);
}

bool SqliteEngine::longWriteRunning() const {
    if (longWriteLock_ >= 0 || longWritePath_.isEmpty()) {
        return false;
    }
    const int fd = ::open(longWritePath_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// After the COMMIT or ROLLBACK, never before: a writer waiting for the import must find
// the write lock free once it sees the import gone.
void SqliteEngine::endLongWrite() {
    if (longWriteLock_ >= 0) {
        ::close(longWriteLock_);
        longWriteLock_ = -1;
    }
}

qint64 SqliteEngine::Changes() const {
    return db_ ? sqlite3_changes64(db_) : 0;
}

void SqliteEngine::Commit() {
    exec("COMMIT");
    endLongWrite();
}

void SqliteEngine::Rollback() {
    // After some failures the engine has already rolled back on its own.
    if (db_ && !sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    endLongWrite();
}

void SqliteEngine::Close() {
    if (!db_) {
        return;
    }
    Rollback();
    sqlite3_finalize(kept_.statement);
    kept_ = {};
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// The one routine that runs a statement and reads its rows: straight from the engine to
// the caller, without a generic query layer between (the list windows read every row of
// a table, and that layer costs about half again as much per cell). Returns false for a
// statement that is blanks or a comment only.
namespace {
// `kept` holds the last statement prepared; one run again is only reset. A statement run
// from inside another's rows (a sink that reads more) gets one of its own, so the kept one
// is never reset or finalized under the loop that is stepping it.
bool run(::sqlite3* db, const QString& statement, const QVariantList& values, const RowSink& sink,
         const std::function<EngineError()>& lastError, KeptStatement& kept) {
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const bool keep = !kept.inUse;
    if (keep && kept.statement && sql == kept.sql) {
        raw = kept.statement;
    } else {
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) !=
            SQLITE_OK) {
            throw StatementError(lastError());
        }
        if (!raw) {
            return false;
        }
        if (keep) {
            sqlite3_finalize(kept.statement);
            kept.statement = raw;
            kept.sql = sql;
        }
    }
    if (keep) {
        kept.inUse = true;
    }
    // However the run ends: the kept statement is reset at once, so that it holds no read
    // snapshot, lock or values between calls; one of its own is finalized.
    const auto done = [&kept, keep](sqlite3_stmt* s) {
        if (keep) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            kept.inUse = false;
        } else {
            sqlite3_finalize(s);
        }
    };
    // The bound texts: reserved whole before the first, so that none moves; declared
    // before the statement's guard, so that they outlive its reset.
    std::string boundTexts;
    size_t textRoom = 0;
    for (const QVariant& value : values) {
        if (value.typeId() == QMetaType::QString) {
            textRoom += size_t(static_cast<const QString*>(value.constData())->size()) * 3;
        }
    }
    boundTexts.reserve(textRoom);
    const std::unique_ptr<sqlite3_stmt, decltype(done)> st(raw, done);
    if (sqlite3_bind_parameter_count(raw) != values.size()) {
        throw StatementError({SQLITE_RANGE, QStringLiteral("The statement takes %1 values, not %2.")
                                                .arg(sqlite3_bind_parameter_count(raw))
                                                .arg(values.size())});
    }
    for (int i = 0; i < values.size(); ++i) {
        if (bind(raw, i + 1, values[i], boundTexts) != SQLITE_OK) {
            throw StatementError(lastError());
        }
    }

    // The columns are read after the first step: a kept statement whose tables changed
    // since it was prepared (another connection, a restore written in place) is prepared
    // again by that step, and may name other columns than before it.
    int step = sqlite3_step(raw);
    const int columns = sqlite3_column_count(raw);
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(raw, c));
    }
    values::TextCells texts(names);
    if (sink.columns && (step == SQLITE_ROW || step == SQLITE_DONE)) {
        sink.columns(names);
    }
    for (; step == SQLITE_ROW; step = sqlite3_step(raw)) {
        // A fresh row each time: a record set keeps it as it is, where refilling one row
        // would copy every kept row once more.
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(raw, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                row[c] = QVariant(static_cast<qlonglong>(sqlite3_column_int64(raw, c)));
                break;
            case SQLITE_FLOAT:
                row[c] = QVariant(sqlite3_column_double(raw, c));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
                row[c] = texts.cell(c, text, sqlite3_column_bytes(raw, c));
                break;
            }
            }
        }
        sink.row(row);
    }
    if (step != SQLITE_DONE) {
        throw StatementError(lastError());
    }
    return columns > 0;
}
} // namespace

RecordsetPtr SqliteEngine::Execute(const QString& statement, const QVariantList& values) {
    if (!db_) {
        throw StatementError(NotOpen);
    }
    QStringList names;
    QVector<QVector<QVariant>> rows;
    const RowSink sink{[&](const QStringList& n) { names = n; },
                       [&](const QVector<QVariant>& cells) { rows.append(cells); }};
    if (!run(
            db_, statement, values, sink, [this] { return lastError(); }, kept_)) {
        return nullptr;
    }
    return std::make_shared<Recordset>(std::move(names), std::move(rows));
}

void SqliteEngine::Each(const QString& statement, const QVariantList& values, const RowSink& sink) {
    if (!db_) {
        throw StatementError(NotOpen);
    }
    run(
        db_, statement, values, sink, [this] { return lastError(); }, kept_);
}

} // namespace sowery
