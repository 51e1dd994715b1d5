#include "shell/numbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

// Qt writes these direction marks around signs and symbols in right-to-left locales
// (he, ar, fa, ur); they are invisible and carry no part of the number.
bool isDirectionMark(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C;
}

QString withoutDirectionMarks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isDirectionMark(c.unicode())) {
            out += c;
        }
    }
    return out;
}

QString withoutBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            out += c;
        }
    }
    return out;
}

// The regional currency form split around its number, for a positive [0] and a negative
// [1] amount, learnt from a sample. False when the sample cannot be split.
bool splitCurrencyForm(const QLocale& locale, const QString& symbol, QString prefix[2],
                       QString suffix[2]) {
    const QString one = locale.toString(1.0, 'f', 2);
    for (int negative = 0; negative < 2; ++negative) {
        const QString sample = locale.toCurrencyString(negative ? -1.0 : 1.0, symbol, 2);
        const qsizetype at = sample.indexOf(one);
        if (at < 0 || sample.indexOf(one, at + 1) >= 0) {
            return false;
        }
        prefix[negative] = sample.left(at);
        suffix[negative] = sample.mid(at + one.size());
    }
    return true;
}

// What may stand before and after the digits, compared without blanks and direction
// marks (so "12,50 €" and "12,50€" are the same form), and the sign it gives.
struct Affixes {
    QString before, after;
    int sign;
};

QList<Affixes> acceptedAffixes(const QLocale& locale) {
    auto compact = [](const QString& s) { return withoutBlanks(withoutDirectionMarks(s)); };
    // Where the region writes another minus (U+2212), the keyboard's hyphen-minus, which
    // QLocale reads too, stands for it.
    QStringList minus{compact(locale.negativeSign())};
    if (!minus.contains(QStringLiteral("-"))) {
        minus << QStringLiteral("-");
    }
    QList<Affixes> forms{{QString(), QString(), 1}, {compact(locale.positiveSign()), QString(), 1}};
    for (const QString& m : minus) {
        forms.append({m, QString(), -1});
    }
    QString prefix[2], suffix[2];
    if (splitCurrencyForm(locale, locale.currencySymbol(QLocale::CurrencySymbol), prefix, suffix)) {
        forms.append({compact(prefix[0]), compact(suffix[0]), 1});
        // The list's own negative form (parentheses in some regions), and a minus sign
        // before the positive form, which is how most people type a negative amount.
        forms.append({compact(prefix[1]), compact(suffix[1]), -1});
        for (const QString& m : minus) {
            forms.append({m + compact(prefix[0]), compact(suffix[0]), -1});
        }
    }
    return forms;
}

// Reads the digits with their grouping and decimal separators. QLocale::toDouble is strict
// about where group separators stand; what it does not refuse (an exponent, blanks where
// grouping is not a blank) is refused here first.
std::optional<double> coreValue(const QLocale& locale, QString core) {
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    const bool blankGroups = !group.isEmpty() && withoutBlanks(group).isEmpty();
    if (blankGroups) {
        // Grouped by a (no-break) blank: any blank typed there is taken for it.
        QString normal;
        for (const QChar c : core) {
            normal += c.isSpace() ? group : QString(c);
        }
        core = normal;
    }
    QString rest = core;
    if (!group.isEmpty()) {
        rest.remove(group);
    }
    if (!point.isEmpty()) {
        rest.remove(point);
    }
    for (qsizetype i = 0; i < rest.size(); ++i) {
        char32_t c = rest[i].unicode();
        if (rest[i].isHighSurrogate() && i + 1 < rest.size() && rest[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(rest[i], rest[i + 1]);
            ++i;
        }
        if (!QChar::isDigit(c)) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double value = locale.toDouble(core, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Where the digits begin and end (UTF-16 offsets); some scripts' digits take two units.
bool digitSpan(const QString& text, qsizetype* first, qsizetype* end) {
    *first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (QChar::isDigit(c)) {
            if (*first < 0) {
                *first = i;
            }
            *end = i + width;
        }
        i += width - 1;
    }
    return *first >= 0;
}

std::optional<double> parse(const QString& input) {
    const QLocale locale;
    const QString text = withoutDirectionMarks(input).trimmed();
    if (text.isEmpty()) {
        return 0.0;
    }
    qsizetype first = 0, end = 0;
    if (!digitSpan(text, &first, &end)) {
        return std::nullopt;
    }
    // A decimal point may open (".5") or close ("5.") the number; try the number with and
    // without a point next to its digits, since a currency symbol may end in a point too.
    const QString point = locale.decimalPoint();
    QList<qsizetype> starts{first}, ends{end};
    if (!point.isEmpty() && text.left(first).endsWith(point)) {
        starts.append(first - point.size());
    }
    if (!point.isEmpty() && text.mid(end).startsWith(point)) {
        ends.append(end + point.size());
    }
    const QList<Affixes> forms = acceptedAffixes(locale);
    for (const qsizetype from : starts) {
        for (const qsizetype to : ends) {
            const QString before = withoutBlanks(text.left(from));
            const QString after = withoutBlanks(text.mid(to));
            for (const Affixes& form : forms) {
                if (form.before != before || form.after != after) {
                    continue;
                }
                if (const auto value = coreValue(locale, text.mid(from, to - from))) {
                    return form.sign * *value;
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool IsNumberText(const QString& text) {
    return parse(text).has_value();
}

double NumberValue(const QString& text) {
    return parse(text).value_or(0.0);
}

namespace {
QString fourDigitShortFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Regional short forms often carry a two-digit year; widen it to four.
    if (!format.contains(QLatin1String("yyyy"))) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    return format;
}
} // namespace

ListFormat::ListFormat()
    : symbol_(locale_.currencySymbol(QLocale::CurrencySymbol)),
      dateFormat_(fourDigitShortFormat(locale_)) {
    plain_.setNumberOptions(QLocale::OmitGroupSeparator);
    // Long lists format hundreds of thousands of amounts: learn the currency form once
    // from a sample and wrap each plainly formatted number in it.
    split_ = splitCurrencyForm(locale_, symbol_, prefix_, suffix_);
}

QString ListFormat::Currency(double value) const {
    if (!split_) {
        return locale_.toCurrencyString(value, symbol_, 2);
    }
    const int negative = value < 0 ? 1 : 0;
    return prefix_[negative] + locale_.toString(negative ? -value : value, 'f', 2) +
           suffix_[negative];
}

QString ListFormat::Number(double value) const {
    return plain_.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString ListFormat::ShortDate(const QDate& date) const {
    return locale_.toString(date, dateFormat_);
}

QString FormatCurrency(double value) {
    return ListFormat().Currency(value);
}

QString FormatNumber(double value) {
    return ListFormat().Number(value);
}

QString FormatShortDate(const QDate& date) {
    return ListFormat().ShortDate(date);
}

QDate ParseShortDate(const QString& text) {
    const QLocale locale;
    return locale.toDate(text.trimmed(), fourDigitShortFormat(locale));
}

QString DateEntryFormat() {
    QString format = fourDigitShortFormat(QLocale());
    // A field typed digit by digit needs a numeric month; where the region writes its name
    // (the C locale's "d MMM yyyy"), or nothing usable, the program's own month/day/year.
    static const QRegularExpression numeric(QStringLiteral("^[dMy]+[^dMy]+[dMy]+[^dMy]+[dMy]+$"));
    if (format.contains(QLatin1String("MMM")) || !numeric.match(format).hasMatch()) {
        return QStringLiteral("MM/dd/yyyy");
    }
    // Fixed-width day and month sections: a typed date fills them the same way each time.
    static const QRegularExpression day(QStringLiteral("(?<!d)d(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)M(?!M)"));
    format.replace(day, QStringLiteral("dd"));
    format.replace(month, QStringLiteral("MM"));
    return format;
}
