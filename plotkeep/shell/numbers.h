#pragma once

#include <QDate>
#include <QString>

// The number-field test and its conversion follow one set of rules, so every text that
// passes the test converts, and every amount the lists show passes and converts back.
// Accepted: empty; a decimal number in the regional form (sign, digit grouping, decimal
// separator); a regional currency amount (symbol, grouping, negative form, parentheses).
bool IsNumberText(const QString& text);
// The value of a text that passed the test; 0 for an empty text.
double NumberValue(const QString& text);

// How the lists show values, in the regional settings.
QString FormatCurrency(double value);
QString FormatNumber(double value);
// A four-digit year, so that a date read back from a list is the same date.
QString FormatShortDate(const QDate& date);
QDate ParseShortDate(const QString& text);
