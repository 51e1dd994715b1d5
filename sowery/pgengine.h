#pragma once

#include "engine.h"

#include <QByteArray>

struct pg_conn;

namespace sowery {

// The server engine: a PostgreSQL database reached through libpq, for a farm office whose
// machines share one database.
//
// Statements are written for the embedded engine; they reach the server with their '?'
// placeholders numbered ($1, $2, ...) and their [bracketed] names double-quoted. Column
// names come back spelled as the statement or the schema spells them (the server folds
// unquoted names to lower case). Errors carry the server's SQLSTATE as a number (see
// ErrorNumber) and its message, with the detail line when there is one.
class PgEngine final : public Engine {
  public:
    enum class Mode {
        ProgramTables, // the program's connections: writers take turns (see Begin)
        Bare,          // the schema tool: tables may not exist yet
    };
    explicit PgEngine(int busyTimeoutMs, Mode mode = Mode::ProgramTables);
    ~PgEngine() override;
    PgEngine(const PgEngine&) = delete;
    PgEngine& operator=(const PgEngine&) = delete;

    // `dataSource` is a libpq connection URI ("postgresql://user@host:5432/db") or a
    // keyword string ("host=... dbname=..."). A password comes from ~/.pgpass or
    // PGPASSWORD, as for every libpq program.
    void Open(const QString& dataSource) override;
    // A write transaction takes the four tables as its writes will, and then its turn
    // among the program's writers (an advisory lock of the program's own); readers go on,
    // and so do VACUUM, ANALYZE and autovacuum, which conflict with neither. A table
    // another program holds, or a turn not had within the busy timeout, fails here, before
    // anything was done, as a file held by another writer does.
    void Begin(bool forWriting) override;
    // Also takes ImportLock, by which waiting writers tell a long write from a save.
    void BeginLongWrite() override;
    RecordsetPtr Execute(const QString& statement, const QVariantList& values) override;
    void Each(const QString& statement, const QVariantList& values, const RowSink& sink) override;
    qint64 Changes() const override { return changes_; }
    void Commit() override;
    void Rollback() override;
    // Ends the transaction; the idle session is kept for the next Open of the same data
    // source (a few per process), since a new one costs the server a process start.
    void Close() override;
    bool IsOpen() const override;
    // The value libpq uses for one of its connection keywords ("keepalives_idle") on the
    // open connection; empty when nothing is open. The data source's own settings win
    // over the program's defaults for keepalives and timeouts.
    QString ConnectionSetting(const char* keyword) const;

    // The advisory lock whose turn every write transaction of the program waits for
    // ("Tillora" in ASCII).
    static constexpr qint64 WriterLock = 23759812440322657;
    // Held with the writers' turn by a long write (an import) until it ends.
    static constexpr qint64 ImportLock = WriterLock + 1;

    // The statement as the server reads it: '?' outside quotes and comments becomes $1,
    // $2, ... in order, and a [name] becomes "name".
    static QString ServerStatement(const QString& statement);
    // The error number for a SQLSTATE: an all-digit SQLSTATE is its decimal value
    // ("23505" is 23505); any other is 100000 plus its value read as a base-36 number
    // ("57P01" is 100000 + 8,577,793), so that no two SQLSTATEs share a number.
    static int ErrorNumber(const QByteArray& sqlstate);

  private:
    // Runs statements without values; true when the last yields a row whose first cell
    // is true.
    bool exec(const char* statement);
    // Whether another session holds ImportLock now.
    bool longWriteRunning();
    void run(const QString& statement, const QVariantList& values, const RowSink& sink,
             bool streamed);

    ::pg_conn* conn_ = nullptr;
    qint64 changes_ = 0;
    QString dataSource_;
    int busyTimeoutMs_;
    Mode mode_;
};

} // namespace sowery
