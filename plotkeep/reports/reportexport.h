#pragma once

#include "reports/reportlayout.h"
#include "reports/reportrows.h"

#include <QByteArray>
#include <QString>

// A report's rows written to files for other programs. The PDF export, which draws the
// pages, is the preview's own (ReportPreview::WritePdf); its definition lives here too.
namespace reports {

// The report's grid as CSV: a header row of captions, then one row per record.
QByteArray Csv(const Layout& layout, const ReportRows& rows);
// The file appears whole or not at all.
bool WriteCsv(const QString& file, const Layout& layout, const ReportRows& rows);

} // namespace reports
