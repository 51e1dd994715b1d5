#pragma once

#include <chrono>

#include "engine.h"

struct sqlite3;

namespace sowery {

// The embedded engine: the database is one SQLite file, reached through the sqlite3 C API.
class SqliteEngine final : public Engine {
  public:
    enum class Mode {
        ExistingFile, // the program's connections: a missing file is an error
        CreateFile,   // the schema builder only
    };
    explicit SqliteEngine(int busyTimeoutMs, Mode mode = Mode::ExistingFile);
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    // `dataSource` is the file's path, taken as it is (never as a "file:" URI).
    void Open(const QString& dataSource) override;
    void Begin(bool forWriting) override;
    RecordsetPtr Execute(const QString& statement, const QVariantList& values) override;
    void Each(const QString& statement, const QVariantList& values, const RowSink& sink) override;
    qint64 Changes() const override;
    void Commit() override;
    void Rollback() override;
    void Close() override;
    bool IsOpen() const override { return db_ != nullptr; }

  private:
    void exec(const char* statement);
    static int busyWait(void* engine, int count);
    EngineError lastError() const;

    ::sqlite3* db_ = nullptr;
    int busyTimeoutMs_;
    std::chrono::steady_clock::time_point busySince_;
    Mode mode_;
};

} // namespace sowery
