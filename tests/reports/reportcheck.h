#pragma once
// What the report tests share: a main window with an owner, a page as text, and the
// poppler tools that read back a PDF.
#include "guifixture.h"
#include "reports/renderer.h"
#include "reports/reportpreview.h"
#include "shell/modglobal.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

// The main window, with the owner's profile stored and read as start-up reads it.
struct OwnerFixture : MainFixture {
    OwnerFixture() {
        addProfile();
        app::strOwnerName = QStringLiteral("Ann Grower");
    }
};

// The texts of a page written by reports::TextSink, in drawing order.
inline QStringList texts(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("text "))) {
            out << line.section(QLatin1Char('|'), 1);
        }
    }
    return out;
}

// A page (from 0) of a preview's report as TextSink lines.
inline QStringList pageOf(const reports::ReportPreview& p, int page) {
    reports::TextSink sink;
    reports::DrawPage(p.ReportLayout(), p.Rows(), p.Context(), p.Paging(), page, sink);
    return sink.lines;
}

// The report's grid as it prints, one line per row after a line of captions, cells joined
// by commas (a cell holding a comma or a quote quoted, RFC 4180), and an empty last line:
// rows compared as the reader sees them, without drawing the pages.
inline QStringList printedGrid(const reports::ReportPreview& p) {
    const reports::Layout& layout = p.ReportLayout();
    const reports::ValueFormat values;
    const auto cell = [](QString text) {
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))) {
            text = QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                   QLatin1Char('"');
        }
        return text;
    };
    QStringList lines, captions;
    for (const reports::Column& c : layout.columns) {
        captions << cell(c.caption);
    }
    lines << captions.join(QLatin1Char(','));
    for (int r = 0; r < p.Rows().Count(); ++r) {
        QStringList cells;
        for (const reports::Column& c : layout.columns) {
            cells << cell(values.Text(p.Rows().Value(r, p.Rows().Column(c.field)), c.format));
        }
        lines << cells.join(QLatin1Char(','));
    }
    return lines << QString();
}

// The report previews on screen: windows of their own, not child windows.
inline QList<reports::ReportPreview*> openPreviews() {
    QList<reports::ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<reports::ReportPreview*>(w); p && p->isVisible()) {
            out << p;
        }
    }
    return out;
}

// The preview on screen with the report's name (rptCropCost, ...), if any.
inline reports::ReportPreview* previewNamed(const QString& name) {
    for (reports::ReportPreview* p : openPreviews()) {
        if (p->objectName() == name) {
            return p;
        }
    }
    return nullptr;
}

inline bool haveTool(const char* tool) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// A tool run to its end; its standard output.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
