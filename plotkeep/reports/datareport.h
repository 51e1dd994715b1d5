#pragma once

#include "reports/layouts.h"
#include "reports/reportrows.h"

#include <QString>

#include <array>
#include <memory>

namespace sowery {
class Connection;
}

namespace reports {

// The reports' own data source: one connection, kept open from the first report until
// shutdown, and one command per report whose rows are read afresh on each request.
class DataReport {
  public:
    explicit DataReport(QString connectionString);
    ~DataReport();
    DataReport(const DataReport&) = delete;
    DataReport& operator=(const DataReport&) = delete;

    static QString Command(ReportId id);

    // Runs the report's command afresh, letting its earlier rows go: the rows, their count
    // and their totals are read in one read transaction, so they all show one moment, and
    // the transaction ends before this returns (an open preview holds no lock). False when
    // the database could not be read; ErrorText() then says why.
    bool Run(ReportId id);
    void Close(ReportId id) { rows_[index(id)].reset(); }
    std::shared_ptr<const ReportRows> Rows(ReportId id) const { return rows_[index(id)]; }
    const QString& ErrorText() const { return error_; }
    const QString& ConnectionString() const { return connectionString_; }

  private:
    static size_t index(ReportId id) { return static_cast<size_t>(id); }
    QString connectionString_;
    std::unique_ptr<sowery::Connection> comReport;
    std::array<std::shared_ptr<const ReportRows>, ReportCount> rows_;
    QString error_;
};

// The program's one data source, made on first use with the shared data object's
// connection string (the application folder's database, by its full path).
DataReport& TheDataReport();
// Let go at shutdown: closes the connection.
void ReleaseDataReport();

} // namespace reports
