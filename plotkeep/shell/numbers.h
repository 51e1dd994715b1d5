#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The number-field test and its conversion follow one set of rules, so every text that
// passes the test converts, and every amount the lists show passes and converts back.
// Accepted: empty; a decimal number in the regional form (sign, digit grouping, decimal
// separator); a regional currency amount (symbol, grouping, negative form, parentheses).
bool IsNumberText(const QString& text);
// The value of a text that passed the test; 0 for an empty text.
double NumberValue(const QString& text);

// Formats many values with one reading of the regional settings (filling long lists).
class ListFormat {
  public:
    ListFormat();
    QString Currency(double value) const;
    QString Number(double value) const;
    QString ShortDate(const QDate& date) const;

  private:
    QLocale locale_;
    QLocale plain_;
    QString symbol_;
    QString dateFormat_;
    // The regional currency form split around its number, for positive and negative
    // amounts; empty when the form could not be split (then QLocale formats each one).
    QString prefix_[2], suffix_[2];
    bool split_ = false;
};

// How the lists show values, in the regional settings.
QString FormatCurrency(double value);
QString FormatNumber(double value);
// A four-digit year, so that a date read back from a list is the same date.
QString FormatShortDate(const QDate& date);
QDate ParseShortDate(const QString& text);
