/*
 * Stores a query's rows column by column, keeping only the columns named at construction. Start
 * maps each kept name to the query's column index, and Add decodes one row's values into
 * fixed-size cells, each with a type tag, while appending any text to one string per column. Value
 * rebuilds a QVariant from a cell and its tag. Sums are kept as rows arrive, so Sum and SumCents
 * cost nothing when a total is printed. Start must come before Add, or every column reads as null.
 */
#include "reports/reportrows.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace reports {

// std::llround rounds halves away from zero: 0.125 gives 12.5 and then 13, and -0.125 gives -13.
qint64 Cents(double value) {
    return std::llround(value * 100.0);
}

// One Store per name, in the order of `keep`, so a column index is a position in `keep`; if a name
// is repeated, Column finds the first.
ReportRows::ReportRows(QStringList keep) : keep_(std::move(keep)) {
    for (const QString& name : keep_) {
        Store store;
        store.name = name;
        columns_.push_back(std::move(store));
    }
}

// Each source is reset first, so a column this query lacks reads -1. The loop does not stop at a
// match, so if the query repeats a name (case-insensitively) its last index wins.
void ReportRows::Start(const QStringList& names) {
    for (Store& s : columns_) {
        s.source = -1;
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(s.name, Qt::CaseInsensitive) == 0) {
                s.source = i;
            }
        }
    }
}

// Every kept column gets one cell and one type for each row, even a column with no source, so
// `cells` and `types` stay as long as `count_`. The two sums differ: 0.125 twice adds 0.25 to
// `sum` but 13 + 13 = 26 to `cents`.
void ReportRows::Add(const QVector<QVariant>& cells) {
    for (Store& s : columns_) {
        Cell cell{};
        Type type = Type::Null;
        // A source beyond this row's length reads as an invalid QVariant, which lands in
        // UnknownType and is stored as Null.
        const QVariant& v = s.source >= 0 && s.source < cells.size() ? cells[s.source] : QVariant();
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
            type = Type::Number;
            cell.number = v.toDouble();
            s.sum += cell.number;
            s.cents += Cents(cell.number);
            break;
        case QMetaType::QDate:
            type = Type::Date;
            cell.day = v.toDate().toJulianDay();
            break;
        // Only the date of a date-time is kept; its time is dropped.
        case QMetaType::QDateTime:
            type = Type::Date;
            cell.day = v.toDateTime().date().toJulianDay();
            break;
        case QMetaType::UnknownType:
            break;
        // Any other type is kept as its string, as an offset and length into the column's one text
        // buffer. For example, "ab" and then "cde" are stored at offsets 0 and 2.
        default: {
            const QString text = v.toString();
            type = Type::Text;
            cell.text.offset = static_cast<quint32>(s.text.size());
            cell.text.length = static_cast<quint32>(text.size());
            s.text += text;
            break;
        }
        }
        s.cells.push_back(cell);
        s.types.push_back(type);
    }
    ++count_;
}

// A name that was kept but that Start did not find gives -1, so Value returns null and Sum returns
// 0 for it.
int ReportRows::Column(const QString& name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            return columns_[i].source >= 0 ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

QVariant ReportRows::Value(int row, int column) const {
    if (column < 0 || row < 0 || row >= count_) {
        return {};
    }
    const Store& s = columns_[static_cast<size_t>(column)];
    const Cell& cell = s.cells[static_cast<size_t>(row)];
    switch (s.types[static_cast<size_t>(row)]) {
    case Type::Null:
        return {};
    // Integers come back as double, whatever integer type the query gave.
    case Type::Number:
        return cell.number;
    case Type::Date:
        return QDate::fromJulianDay(cell.day);
    case Type::Text:
        return s.text.mid(cell.text.offset, cell.text.length);
    }
    return {};
}

double ReportRows::Sum(int column) const {
    return column < 0 ? 0.0 : columns_[static_cast<size_t>(column)].sum;
}

qint64 ReportRows::SumCents(int column) const {
    return column < 0 ? 0 : columns_[static_cast<size_t>(column)].cents;
}

} // namespace reports
