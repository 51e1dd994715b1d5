#include "numbers.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {

std::optional<double> parse(const QString& input) {
    const QLocale locale;
    QString text = input.trimmed();
    if (text.isEmpty()) {
        return 0.0;
    }
    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!symbol.isEmpty()) {
        text.remove(symbol);
    }
    // Currency forms put blanks (often no-break ones) between symbol, sign and digits.
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    text.remove(QLatin1Char(' '));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (c.isLetter()) {
            return std::nullopt; // also keeps out "inf" and "nan"
        }
    }
    // The sign may stand after the symbol was removed, on either end.
    const QString minus = locale.negativeSign();
    if (text.endsWith(minus) && text.size() > minus.size()) {
        negative = !negative;
        text.chop(minus.size());
    }
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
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
    const QString one = locale_.toString(1.0, 'f', 2);
    split_ = true;
    for (int negative = 0; negative < 2; ++negative) {
        const QString sample = locale_.toCurrencyString(negative ? -1.0 : 1.0, symbol_, 2);
        const qsizetype at = sample.indexOf(one);
        if (at < 0 || sample.indexOf(one, at + 1) >= 0) {
            split_ = false;
            break;
        }
        prefix_[negative] = sample.left(at);
        suffix_[negative] = sample.mid(at + one.size());
    }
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
