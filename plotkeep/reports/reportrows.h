#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <vector>

namespace reports {

// The rows of one report, kept compactly: a report may hold a hundred thousand rows, and
// only the columns its layout shows are kept, each cell in 16 bytes plus its text.
class ReportRows {
  public:
    // `keep`: the columns to keep, by name (case-insensitive); others are passed over.
    explicit ReportRows(QStringList keep);

    // The query's column names, before the first row.
    void Start(const QStringList& names);
    void Add(const QVector<QVariant>& cells);

    int Count() const { return count_; }
    // The index of a kept column, -1 when the query had no such column.
    int Column(const QString& name) const;
    // A cell as the query gave it: null, double, QString or QDate (-1 column: null).
    QVariant Value(int row, int column) const;
    // The column summed over all rows: as read, and (for amounts) in whole cents after
    // rounding each value as it is printed, so a total equals the sum of its printed column.
    double Sum(int column) const;
    qint64 SumCents(int column) const;

  private:
    enum class Type : std::uint8_t { Null, Number, Text, Date };
    struct Cell {
        union {
            double number;
            qint64 day;
            struct {
                quint32 offset, length;
            } text;
        };
    };
    struct Store {
        QString name;
        int source = -1;
        std::vector<Cell> cells;
        std::vector<Type> types;
        QString text;
        double sum = 0;
        qint64 cents = 0;
    };

    QStringList keep_;
    std::vector<Store> columns_;
    int count_ = 0;
};

// An amount in whole cents, rounded half away from zero, as the reports print it.
qint64 Cents(double value);

} // namespace reports
