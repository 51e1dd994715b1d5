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
        ProgramTables, // the program's connections: a write transaction locks its tables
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
    // A write transaction locks the program's four tables against other writers at once
    // (readers go on), as the embedded engine takes its file's write lock: a database busy
    // past the busy timeout fails here, before anything was done.
    void Begin(bool forWriting) override;
    RecordsetPtr Execute(const QString& statement, const QVariantList& values) override;
    void Each(const QString& statement, const QVariantList& values, const RowSink& sink) override;
    qint64 Changes() const override { return changes_; }
    void Commit() override;
    void Rollback() override;
    // Ends the transaction; the idle session is kept for the next Open of the same data
    // source (a few per process), since a new one costs the server a process start.
    void Close() override;
    bool IsOpen() const override;

    // The statement as the server reads it: '?' outside quotes and comments becomes $1,
    // $2, ... in order, and a [name] becomes "name".
    static QString ServerStatement(const QString& statement);
    // The error number for a SQLSTATE: an all-digit SQLSTATE is its decimal value
    // ("23505" is 23505); any other is 100000 plus its value read as a base-36 number
    // ("57P01" is 100000 + 8,577,793), so that no two SQLSTATEs share a number.
    static int ErrorNumber(const QByteArray& sqlstate);

  private:
    void exec(const char* statement);
    void run(const QString& statement, const QVariantList& values, const RowSink& sink,
             bool streamed);

    ::pg_conn* conn_ = nullptr;
    qint64 changes_ = 0;
    QString dataSource_;
    int busyTimeoutMs_;
    Mode mode_;
};

} // namespace sowery
