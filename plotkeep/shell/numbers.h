#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The number-field test and its conversion follow one set of rules, so every text that
// passes the test converts, and every amount the lists show passes and converts back.
// Accepted, blanks around it ignored: empty; a decimal number in the regional form (a
// leading sign, the regional digits, group separators only where the regional form puts
// them, one decimal separator); a regional currency amount as the lists write it (the
// symbol on its side, with or without its blank), its negative form (parentheses where the
// region uses them) or a minus sign before it. Direction marks are ignored. Anything else
// is refused: letters, an exponent, blanks between digits, a stray symbol or sign.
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
// The form the date fields show and read: the regional short date with a two-digit day and
// month and a four-digit year, so MM/dd/yyyy in the United States.
QString DateEntryFormat();
