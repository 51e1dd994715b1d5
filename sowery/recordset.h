#pragma once

#include "sowery_export.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace sowery {

// A query's rows, fully fetched and detached from the connection. A fresh record set
// stands on its first row; with no rows it is at both ends at once.
class SOWERY_EXPORT Recordset {
  public:
    Recordset(QStringList fieldNames, QVector<QVector<QVariant>> rows);

    bool IsEOF() const { return closed_ || position_ >= rows_.size(); }
    bool IsBOF() const { return closed_ || rows_.isEmpty() || position_ < 0; }
    void MoveFirst() { position_ = 0; }
    void MoveNext();
    // The current row's value of a column, by name or alias (case-insensitive); a null
    // QVariant when the value is empty, the column unknown or no row is current.
    QVariant Fields(const QString& name) const;
    // The column's position for `name` (-1 when unknown), and the current row's value by
    // position: for walking many rows without looking names up again.
    int FieldIndex(const QString& name) const;
    QVariant Fields(int index) const;
    // Any row's value by position, leaving the current row alone (for bulk readers).
    QVariant Value(int row, int index) const {
        return closed_ ? QVariant() : rows_.value(row).value(index);
    }
    void Close();
    bool IsClosed() const { return closed_; }

    int RecordCount() const { return rows_.size(); }
    const QStringList& FieldNames() const { return fieldNames_; }

  private:
    QStringList fieldNames_;
    QVector<QVector<QVariant>> rows_;
    int position_ = 0;
    bool closed_ = false;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace sowery
