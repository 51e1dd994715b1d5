#pragma once

// What both engines agree on about values: which columns hold dates, how a stored date
// text comes back, which bound values are NULL. Internal to the library.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

namespace sowery::values {

// Date columns hold ISO-8601 text; a record set hands them back as dates.
inline bool isDateColumn(const QString& name) {
    return name.compare(QLatin1String("PlantDate"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("BuyDate"), Qt::CaseInsensitive) == 0;
}

inline QVariant dateValue(QVariant stored) {
    const QString text = stored.toString();
    if (text.size() <= 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QVariant(date) : stored;
    }
    const QDateTime stamp = QDateTime::fromString(text, Qt::ISODate);
    return stamp.isValid() ? QVariant(stamp) : stored;
}

// A stored text cell as a record set holds it: a date column's text as a date where it
// reads as one (dateValue), any other text as it is. Both engines read their text cells
// through one of these per result, so both hand back the same values.
class TextCells {
  public:
    explicit TextCells(const QStringList& names);
    QVariant cell(int column, const char* utf8, qsizetype size);

  private:
    // A list repeats a few texts down a column (units, suppliers, the weather): the last
    // few of each column are kept and handed out again, shared, without converting or
    // storing them once more. A column whose texts do not repeat stops being looked up.
    struct Seen {
        std::string bytes;
        QVariant value;
    };
    struct Column {
        bool date = false;
        bool looked = true;
        int hits = 0;
        int misses = 0;
        int next = 0;
        std::vector<Seen> recent;
    };
    std::vector<Column> columns_;
};

// A null text is bound as NULL and an empty one as '', as records have always been
// stored.
inline bool isNullValue(const QVariant& value) {
    return value.isNull() || (value.typeId() == QMetaType::QString &&
                              static_cast<const QString*>(value.constData())->isNull());
}

} // namespace sowery::values
