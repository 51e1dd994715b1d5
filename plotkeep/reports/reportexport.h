#pragma once

#include "reports/reportlayout.h"
#include "reports/reportrows.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// A report's rows written to files for other programs: values typed, never printed text,
// and no text a spreadsheet could take for a formula. The PDF export, which draws the
// pages, is the preview's own (ReportPreview::WritePdf); its definition lives here too.
namespace reports {

// One cell of the grid as it leaves the report: its kind and its value, unformatted.
struct ExportCell {
    enum class Kind { Empty, Text, Amount, Number, Date };
    Kind kind = Kind::Empty;
    // An amount to the cent, as the report prints it (so totals agree with the page);
    // a number as read.
    double number = 0;
    qint64 cents = 0; // an amount's
    QDate date;
    QString text;
};

// The cell of a value shown in `format`.
ExportCell CellOf(const QVariant& value, Format format);

// The report's grid as CSV for spreadsheets and for reading back: UTF-8 with a byte order
// mark, a header row of the captions, then one row per record; amounts and numbers plain
// (a point for the decimals, no grouping, no currency sign), dates as YYYY-MM-DD, texts
// guarded; RFC 4180 quoting and CRLF line ends.
QByteArray Csv(const Layout& layout, const ReportRows& rows);
// The file appears whole or not at all.
bool WriteCsv(const QString& file, const Layout& layout, const ReportRows& rows);

// The report as an .xlsx workbook of one sheet: a bold, frozen header row of captions,
// typed cells (amounts in the report's currency format, dates as dates, texts never
// formulas), columns as wide as their contents and, when the report has totals, a last row
// of SUM formulas under the summed columns. The file appears whole or not at all; false
// (with the reason in `why`) when it could not be written.
bool WriteXlsx(const QString& file, const Layout& layout, const ReportRows& rows,
               QString* why = nullptr);

} // namespace reports
