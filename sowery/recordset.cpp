/*
 * Implements a cursor over rows held in memory: MoveNext stops one past the last row, and reads by
 * name find the column case-insensitively.
 */
#include "recordset.h"

namespace sowery {

Recordset::Recordset(QStringList fieldNames, QVector<QVector<QVariant>> rows)
    : fieldNames_(std::move(fieldNames)), rows_(std::move(rows)) {}

void Recordset::MoveNext() {
    // Stopping at rows_.size() keeps the position on the end marker, so IsEOF stays true however
    // often MoveNext is called again.
    if (position_ < rows_.size()) {
        ++position_;
    }
}

int Recordset::FieldIndex(const QString& name) const {
    for (int i = 0; i < fieldNames_.size(); ++i) {
        if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QVariant Recordset::Fields(int index) const {
    if (IsEOF() || IsBOF() || index < 0) {
        return {};
    }
    return rows_[position_].value(index);
}

QVariant Recordset::Fields(const QString& name) const {
    return Fields(FieldIndex(name));
}

void Recordset::Close() {
    closed_ = true;
    rows_.clear();
}

} // namespace sowery
