/*
 * Turns one result's text cells into record-set values: date-column text into dates where it
 * parses, other text into QString. Each column remembers its last few short texts with their
 * values and hands a repeat back from there, until misses outrun hits.
 */
#include "enginevalues.h"

#include <cstring>

namespace sowery::values {

namespace {

// Ring size: how many of a column's latest texts are remembered.
constexpr std::size_t Recent = 4;
// Longer texts (notes) seldom repeat and would cost a copy each to remember.
constexpr qsizetype LongestKept = 64;

bool digits(const char* p, int n, int& value) {
    value = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') {
            return false;
        }
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

// "YYYY-MM-DD" read straight from the bytes, as QDate::fromString reads it in ISO form;
// anything else goes the general way.
QVariant dateCell(const char* text, qsizetype size) {
    int year = 0, month = 0, day = 0;
    // Only exactly ten bytes with dashes at 4 and 7 and all-digit fields take the fast path; an
    // impossible month or day fails isValid and falls back to dateValue, which keeps the text.
    if (size == 10 && text[4] == '-' && text[7] == '-' && digits(text, 4, year) &&
        digits(text + 5, 2, month) && digits(text + 8, 2, day) && year > 0) {
        const QDate date(year, month, day);
        if (date.isValid()) {
            return QVariant(date);
        }
    }
    return dateValue(QVariant(QString::fromUtf8(text, size)));
}

} // namespace

TextCells::TextCells(const QStringList& names) : columns_(static_cast<std::size_t>(names.size())) {
    for (qsizetype c = 0; c < names.size(); ++c) {
        columns_[static_cast<std::size_t>(c)].date = isDateColumn(names[c]);
    }
}

QVariant TextCells::cell(int column, const char* utf8, qsizetype size) {
    Column& col = columns_[static_cast<std::size_t>(column)];
    const bool look = col.looked && size <= LongestKept;
    if (look) {
        for (const Seen& seen : col.recent) {
            if (static_cast<qsizetype>(seen.bytes.size()) == size &&
                std::memcmp(seen.bytes.data(), utf8, static_cast<std::size_t>(size)) == 0) {
                ++col.hits;
                return seen.value;
            }
        }
    }
    QVariant value = col.date ? dateCell(utf8, size) : QVariant(QString::fromUtf8(utf8, size));
    if (!look) {
        return value;
    }
    // With no hits, lookups stop at the 33rd miss (33 > 0 + 32); each hit lets two more misses
    // pass before that.
    if (++col.misses > 2 * col.hits + 32) {
        col.looked = false;
        col.recent.clear();
        col.recent.shrink_to_fit();
        return value;
    }
    if (col.recent.size() < Recent) {
        col.recent.push_back({std::string(utf8, static_cast<std::size_t>(size)), value});
    } else {
        // A full ring overwrites its slots in turn, next cycling 0, 1, 2, 3.
        Seen& slot = col.recent[static_cast<std::size_t>(col.next)];
        col.next = (col.next + 1) % static_cast<int>(Recent);
        slot.bytes.assign(utf8, static_cast<std::size_t>(size));
        slot.value = value;
    }
    return value;
}

} // namespace sowery::values
