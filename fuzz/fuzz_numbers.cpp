// The number test and its conversion. Any text must be judged without a crash; and an
// amount the lists show, in any locale Qt knows, must pass the test and read back as the
// same amount to the cent.

#include "shell/numbers.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const QList<QLocale>& allLocales() {
    static const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    return locales;
}

// Up to ±1e12, in whole cents: the largest amounts the records hold.
constexpr int64_t MaxCents = 100000000000000;

void fail(const char* how, const QLocale& locale, double amount, const QString& text,
          const QString& detail) {
    std::fprintf(stderr, "%s: locale %s, amount %.2f, text \"%s\" %s\n", how,
                 qPrintable(locale.name()), amount, qPrintable(text), qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QLocale>& locales = allLocales();
    // The raw bytes as typed text, in whichever locale the previous run left.
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (IsNumberText(typed)) {
        const double value = NumberValue(typed);
        (void)value;
    }
    if (size < 11) {
        return 0;
    }
    uint16_t pick = 0;
    std::memcpy(&pick, data, sizeof pick);
    int64_t raw = 0;
    std::memcpy(&raw, data + 2, sizeof raw);
    const uint8_t how = data[10] % 4;
    const QLocale locale = locales[pick % locales.size()];
    // Whole cents in range, so the amount is one a record can hold.
    const int64_t cents = raw % (MaxCents + 1);
    const double amount = double(cents) / 100.0;

    QLocale::setDefault(locale);
    const ListFormat list;
    QString text;
    switch (how) {
    case 0: text = FormatCurrency(amount); break;
    case 1: text = FormatNumber(amount); break;
    case 2: text = list.Currency(amount); break;
    default: text = list.Number(amount); break;
    }
    if (!IsNumberText(text)) {
        fail("a formatted amount fails the number test", locale, amount, text, QString());
    }
    const double back = NumberValue(text);
    if (!(std::fabs(back - amount) < 0.005)) {
        fail("a formatted amount reads back otherwise", locale, amount, text,
             QStringLiteral("read as %1").arg(back, 0, 'f', 4));
    }
    // The typed text again, now in the chosen locale.
    if (IsNumberText(typed)) {
        (void)NumberValue(typed);
    }
    return 0;
}
