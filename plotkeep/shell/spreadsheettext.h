#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// How texts travel through the CSV files the program writes for spreadsheets and reads
// back: one set of rules, so that what the export guards the import unguards.

// A cell for a CSV file: the text's UTF-8, quoted (quotes doubled) when it holds a comma,
// a quote or a line break (RFC 4180).
QByteArray CsvCell(const QByteArray& utf8);

// A text that a spreadsheet would take for a formula (beginning with =, +, -, @, a tab or
// a carriage return) with an apostrophe put before it; any other text as it is.
QString GuardedText(const QString& text);

// The apostrophe GuardedText puts before such a text dropped, and only that one: any other
// apostrophe is the text's own. The result views `cell`.
QStringView UnguardedText(QStringView cell);
