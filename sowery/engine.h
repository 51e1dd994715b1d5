#pragma once

#include "recordset.h"
#include "sowery_export.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace sowery {

// An engine failure: the number and description that the error reports show.
struct EngineError {
    int number = 0;
    QString description;
    // Set when a statement was refused because a unique or primary key already holds its
    // value: the key's columns as "table.column". Empty for every other failure.
    QStringList takenKey = {};
};

// An operation failed after the connection was opened.
class StatementError : public std::runtime_error {
  public:
    explicit StatementError(EngineError error)
        : std::runtime_error(error.description.toStdString()), error_(std::move(error)) {}
    const EngineError& error() const { return error_; }

  private:
    EngineError error_;
};

// Receives a query's rows one at a time: the column names once, then each row's cells
// (null, qlonglong, double, QString; QDate or QDateTime in date columns). The cells are
// valid only during the call.
struct RowSink {
    std::function<void(const QStringList& names)> columns;
    std::function<void(const QVector<QVariant>& cells)> row;
};

// What the library needs of a database engine: one connection, opened for one operation,
// one transaction on it, statements with their values bound in order. Every failure is
// thrown as StatementError.
class Engine {
  public:
    virtual ~Engine();

    // Opens an existing database; a missing one is never created.
    virtual void Open(const QString& dataSource) = 0;
    // A write transaction takes the write lock at once, so that a database held by another
    // writer past the busy wait fails here, before anything was done. Readers do not hold
    // it up: on the file in write-ahead-log mode (local disks) they never block a save at
    // all; with the rollback journal (network file systems) the COMMIT waits for the
    // readers of the moment, up to the busy wait, and fails after it.
    virtual void Begin(bool forWriting) = 0;
    // A write transaction that may hold the write lock for seconds (an import of many
    // rows). While it runs, the program's other writers that find the lock taken wait
    // for it to end, up to LongWriteWaitMs, instead of only their busy wait; one that
    // still finds it running then is told that an import holds the database.
    virtual void BeginLongWrite() { Begin(true); }
    // A statement that yields columns comes back as a detached record set, whose date
    // columns hold QDate or QDateTime; any other statement gives null.
    virtual RecordsetPtr Execute(const QString& statement, const QVariantList& values) = 0;
    // Runs a query and hands its rows to `sink` as they come, keeping none: for reading a
    // whole table with little memory.
    virtual void Each(const QString& statement, const QVariantList& values,
                      const RowSink& sink) = 0;
    // Rows the last statement inserted, updated or deleted.
    virtual qint64 Changes() const = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Releases everything Open took; harmless when nothing is open.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // The longest a writer waits for another copy's long write: the longest wait the
    // program already allows, that of a file on a network share.
    static constexpr int LongWriteWaitMs = 30000;
    // What a writer that gave up on another copy's long write is told.
    static QString LongWriteRunning() {
        return QStringLiteral("Another copy of the program is importing records into the "
                              "database. Try again once the import has finished.");
    }
};

// The engine for a connection string's "Provider" item: SQLite for "QSQLITE", "SQLite" or
// none given, PostgreSQL for "PostgreSQL"; null for a provider this library does not know.
std::unique_ptr<Engine> MakeEngine(const QString& provider, int busyTimeoutMs);

} // namespace sowery
