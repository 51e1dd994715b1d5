#include "recordset.h"

namespace sowery {

Recordset::Recordset(QStringList fieldNames, QVector<QVector<QVariant>> rows)
    : fieldNames_(std::move(fieldNames)), rows_(std::move(rows)) {}

void Recordset::MoveNext() {
    if (position_ < rows_.size()) {
        ++position_;
    }
}

QVariant Recordset::Fields(const QString& name) const {
    if (IsEOF() || IsBOF()) {
        return {};
    }
    int column = -1;
    for (int i = 0; i < fieldNames_.size() && column < 0; ++i) {
        if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0) {
            column = i;
        }
    }
    if (column < 0) {
        return {};
    }
    return rows_[position_].value(column);
}

void Recordset::Close() {
    closed_ = true;
    rows_.clear();
}

} // namespace sowery
