#pragma once

#include "recordset.h"
#include "sowery_export.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <stdexcept>

struct sqlite3;

namespace sowery {

// An engine failure: the number and description that the error reports show.
struct EngineError {
    int number = 0;
    QString description;
};

// Thrown when a connection cannot be opened or its write transaction cannot begin (the
// file is missing, unreadable or held by another writer). The library shows nothing for
// it; the caller decides what the user sees.
class SOWERY_EXPORT ConnectionError : public std::runtime_error {
  public:
    explicit ConnectionError(EngineError error);
    const EngineError& error() const { return error_; }

  private:
    EngineError error_;
};

// One connection to the database file, opened and closed around every operation.
// The connection string names the file in its "Data Source=" item.
class SOWERY_EXPORT Connection {
  public:
    explicit Connection(QString connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& ConnectionString() const { return connectionString_; }
    QString DataSource() const;

    // Opens the file (never creates it) and begins a transaction; a write transaction
    // takes the file's write lock at once, so a busy file fails here and not later.
    // Throws ConnectionError.
    void OpenAndBegin(bool forWriting);
    // Runs one statement with its values bound in order; a query's rows come back as a
    // detached record set (null for a statement that yields no rows).
    RecordsetPtr Execute(const QString& statement, const QVariantList& values);
    void CommitTrans();
    void RollbackTrans();
    void Close();
    bool IsOpen() const;

    // Milliseconds a statement waits for another connection's lock before failing.
    static constexpr int BusyTimeoutMs = 1000;

  private:
    void exec(const QString& statement);
    RecordsetPtr readDirect(::sqlite3* handle, const QString& statement,
                            const QVariantList& values);

    QString connectionString_;
    QString name_;
    bool inTransaction_ = false;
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

} // namespace sowery
