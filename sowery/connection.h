#pragma once

#include "engine.h"
#include "recordset.h"
#include "sowery_export.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <stdexcept>

namespace sowery {

// Thrown when a connection cannot be opened or its transaction cannot begin (the file is
// missing, unreadable or held by another writer). The library shows nothing for it; the
// caller decides what the user sees.
class SOWERY_EXPORT ConnectionError : public std::runtime_error {
  public:
    explicit ConnectionError(EngineError error);
    const EngineError& error() const { return error_; }

  private:
    EngineError error_;
};

// One connection to the database, opened and closed around every operation. The
// connection string is a list of "Keyword=value;" items: "Provider" chooses the engine,
// "Data Source" names the database file.
class SOWERY_EXPORT Connection {
  public:
    explicit Connection(QString connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& ConnectionString() const { return connectionString_; }
    QString DataSource() const;

    // A value written so that it reads back unchanged from a connection string: in double
    // quotes, inner double quotes doubled, when it holds a ';', starts with a quote or has
    // white space at an end; as it is otherwise.
    static QString QuoteValue(const QString& value);
    // The value of `keyword` (case-insensitive; the last one when given twice) in a
    // connection string, unquoted; empty when absent.
    static QString Value(const QString& connectionString, const QString& keyword);

    // Opens the file (never creates it) and begins a transaction; a write transaction
    // takes the file's write lock at once, so a file held by another writer fails here and
    // not later (how readers bear on a save: Engine::Begin).
    // Throws ConnectionError.
    void OpenAndBegin(bool forWriting);
    // As OpenAndBegin(true), for a write that may take seconds (Engine::BeginLongWrite).
    void OpenAndBeginLongWrite();
    // Runs one statement with its values bound in order; a query's rows come back as a
    // detached record set (null for a statement that yields no rows). Throws StatementError.
    RecordsetPtr Execute(const QString& statement, const QVariantList& values);
    // Runs a query and hands its rows to `sink` one at a time. Throws StatementError.
    void Each(const QString& statement, const QVariantList& values, const RowSink& sink);
    // Begins a transaction on a connection that stays open between operations: opens it
    // first only when it is not open. Throws ConnectionError.
    void Begin(bool forWriting);
    // Rows the last statement inserted, updated or deleted.
    qint64 Changes() const;
    void CommitTrans();
    void RollbackTrans();
    void Close();
    bool IsOpen() const;

    // Milliseconds a statement waits for another connection's lock before failing.
    static constexpr int BusyTimeoutMs = 1000;

  private:
    // Throws StatementError when no connection is open.
    Engine& openEngine() const;
    void openAndBegin(const std::function<void()>& begin);

    QString connectionString_;
    std::unique_ptr<Engine> engine_;
    bool inTransaction_ = false;
};

} // namespace sowery
