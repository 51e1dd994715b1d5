#pragma once

#include <chrono>

#include "engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sowery {

// The embedded engine: the database is one SQLite file, reached through the sqlite3 C API.
//
// On a local disk the program's connections keep the file in write-ahead-log mode, so that
// a reader never holds up a save (and a save never holds up a reader). The log needs
// shared memory that only one machine can hold, so on a network file system (or any file
// system not known to be a local disk) the file keeps the rollback journal, where a COMMIT
// waits for the readers of the moment: there the busy wait is long enough for the longest
// read the program makes.
// A prepared statement kept between calls, and whether a call is stepping it now.
struct KeptStatement {
    ::sqlite3_stmt* statement = nullptr;
    QByteArray sql;
    bool inUse = false;
};

class SqliteEngine final : public Engine {
  public:
    enum class Mode {
        ExistingFile, // the program's connections: a missing file is an error
        SourceFile,   // an existing file only read from (mkharvo --copy-from): its journal
                      // mode is left as it is
        CreateFile,   // the schema builder only: its file keeps the rollback journal, so
                      // that it is whole on its own and may be copied as a plain file
    };
    // The busy wait on a network file system: a list or report of 100,000 crops reads in
    // about a second on a local disk, and a share is many times slower.
    static constexpr int NetworkBusyTimeoutMs = 30000;
    // Whether a file system (statfs's f_type) is known to be a local disk, where the
    // write-ahead log is safe. NFS, SMB/CIFS, FUSE (sshfs, the desktop's network folders),
    // 9p, cluster file systems and every type not listed here count as not local.
    SOWERY_EXPORT static bool LocalFileSystem(qint64 type);
    // The file system type of the folder or file at `path`; -1 when it cannot be told.
    SOWERY_EXPORT static qint64 FileSystemType(const QString& path);
    explicit SqliteEngine(int busyTimeoutMs, Mode mode = Mode::ExistingFile);
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    // `dataSource` is the file's path, taken as it is (never as a "file:" URI).
    void Open(const QString& dataSource) override;
    void Begin(bool forWriting) override;
    // Marks the transaction as a long write by an exclusive lock on the file's "-import"
    // file beside it, which the operating system lets go of even when the process dies.
    void BeginLongWrite() override;
    RecordsetPtr Execute(const QString& statement, const QVariantList& values) override;
    void Each(const QString& statement, const QVariantList& values, const RowSink& sink) override;
    qint64 Changes() const override;
    void Commit() override;
    void Rollback() override;
    void Close() override;
    bool IsOpen() const override { return db_ != nullptr; }

  private:
    void exec(const char* statement);
    void chooseJournal(const QString& path);
    static int busyWait(void* engine, int count);
    EngineError lastError() const;
    bool longWriteRunning() const; // another connection holds the "-import" lock
    void endLongWrite();

    ::sqlite3* db_ = nullptr;
    // The last statement run, kept prepared while the connection is open: an import runs
    // the same INSERT a thousand times, and preparing it cost as much as running it.
    KeptStatement kept_;
    int busyTimeoutMs_;
    int waitMs_;          // the busy wait of the open file
    bool noWait_ = false; // give up at once instead of waiting for a lock
    std::chrono::steady_clock::time_point busySince_;
    bool longWriteSeen_ = false; // this wait has waited for another's long write
    QByteArray longWritePath_;   // the "-import" file of the open database
    int longWriteLock_ = -1;     // its descriptor while this connection writes long
    Mode mode_;
};

} // namespace sowery
