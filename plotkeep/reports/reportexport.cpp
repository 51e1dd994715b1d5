#include "reports/reportexport.h"

#include "reports/reportpreview.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace reports {

namespace {
QByteArray csvCell(const QString& text) {
    QByteArray cell = text.toUtf8();
    if (cell.contains(',') || cell.contains('"') || cell.contains('\n') || cell.contains('\r')) {
        cell.replace("\"", "\"\"");
        cell = '"' + cell + '"';
    }
    return cell;
}
} // namespace

ReportPreview::Written ReportPreview::WritePdf(const QString& file, const CarryOn& carryOn) const {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return Written::Failed;
    }
    bool whole = false;
    {
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(layout_.landscape ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("Tillora"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            out.cancelWriting();
            return Written::Failed;
        }
        whole = WritePages(
            painter, 0, Pages() - 1, 1200.0 / 1440, [&] { return writer.newPage(); }, carryOn);
        for (int i = 0; whole && i < pdfPages_.size(); ++i) {
            writer.newPage();
            pdfPages_[i](painter, QRectF(0, 0, writer.width(), writer.height()));
        }
        painter.end();
    }
    if (!whole) {
        out.cancelWriting();
        return Written::Cancelled;
    }
    return out.commit() ? Written::Done : Written::Failed;
}

QByteArray ReportPreview::Csv() const {
    return reports::Csv(layout_, *rows_);
}

bool ReportPreview::WriteCsv(const QString& file) const {
    return reports::WriteCsv(file, layout_, *rows_);
}

QByteArray Csv(const Layout& layout, const ReportRows& rows) {
    static const ValueFormat values;
    QByteArray csv;
    QVector<int> columns;
    for (int c = 0; c < layout.columns.size(); ++c) {
        csv += (c ? "," : "") + csvCell(layout.columns[c].caption);
        columns << rows.Column(layout.columns[c].field);
    }
    csv += "\r\n";
    for (int r = 0; r < rows.Count(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            csv += (c ? "," : "") +
                   csvCell(values.Text(rows.Value(r, columns[c]), layout.columns[c].format));
        }
        csv += "\r\n";
    }
    return csv;
}

bool WriteCsv(const QString& file, const Layout& layout, const ReportRows& rows) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write(Csv(layout, rows));
    return out.commit();
}

} // namespace reports
