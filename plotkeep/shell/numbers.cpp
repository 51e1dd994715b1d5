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

QString FormatCurrency(double value) {
    return QLocale().toCurrencyString(value, QString(), 2);
}

QString FormatNumber(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString FormatShortDate(const QDate& date) {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Regional short forms often carry a two-digit year; widen it to four.
    if (!format.contains(QLatin1String("yyyy"))) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    return QLocale().toString(date, format);
}

QDate ParseShortDate(const QString& text) {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    return QLocale().toDate(text.trimmed(), format);
}
