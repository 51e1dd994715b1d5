#pragma once

// What both engines agree on about values: which columns hold dates, how a stored date
// text comes back, which bound values are NULL. Internal to the library.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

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

// A null text is bound as NULL and an empty one as '', as records have always been
// stored.
inline bool isNullValue(const QVariant& value) {
    return value.isNull() || (value.typeId() == QMetaType::QString &&
                              static_cast<const QString*>(value.constData())->isNull());
}

} // namespace sowery::values
