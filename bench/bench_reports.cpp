// The crop cost report on 100,000 crops: from the menu command to the first page on
// screen, peak memory, and the whole report to PDF beside a bare QPainter loop that draws
// the same texts and lines into a QPdfWriter.
#include "benchdata.h"
#include "programfeatures.h"
#include "reports/layouts.h"
#include "reports/renderer.h"
#include "reports/reportpreview.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Returns the number on the VmHWM line of /proc/self/status, which is the peak resident memory so
// far in KiB. For example, "VmHWM:   123456 kB" gives 123456. It returns -1 when no such line is
// read. Because this is a peak, a reading taken after the report covers the report's highest use.
long PeakKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // mid(6) drops "VmHWM:", and the trimmed rest splits on spaces with the number first
            // and "kB" after it.
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Every text and line of the report's pages, kept as they are drawn.
struct Recorded : reports::PageSink {
    // One drawn element. For a text, box, align, font and text are set. For a line, line is true,
    // box's top-left holds the start point and to holds the end point.
    struct Item {
        QRect box;
        reports::Align align;
        reports::Font font;
        QString text;
        QPoint to;
        bool line;
    };
    // One vector per page. Text and Line append to pages.back(), so an empty page must be pushed
    // before each page is drawn, as main does.
    std::vector<std::vector<Item>> pages;
    void Text(const QRect& box, reports::Align align, const reports::Font& font,
              const QString& text) override {
        pages.back().push_back({box, align, font, text, {}, false});
    }
    void Line(const QPoint& from, const QPoint& to) override {
        // The start point is stored as a 1×1 rectangle at `from`, so BarePdf reads it back with
        // box.left() and box.top().
        pages.back().push_back({QRect(from, QSize(1, 1)), {}, {}, {}, to, true});
    }
};

// Redraws the recorded pages onto Letter pages at 1200 dpi with zero margins, starting a new page
// before every page after the first. It uses only QPainter calls, giving the baseline that
// WritePdf is compared with.
void BarePdf(const QString& file, const Recorded& recorded, bool landscape) {
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter painter(&writer);
    // Scales recorded coordinates into the writer's 1200-dpi device units by 1200/1440, about
    // 0.833. A box left of 1440 lands at 1200.
    const double s = 1200.0 / 1440;
    reports::Font current{-1, false, false};
    for (size_t p = 0; p < recorded.pages.size(); ++p) {
        if (p > 0) {
            writer.newPage();
        }
        for (const auto& item : recorded.pages[p]) {
            if (item.line) {
                painter.drawLine(QPointF(item.box.left() * s, item.box.top() * s),
                                 QPointF(item.to.x() * s, item.to.y() * s));
                continue;
            }
            // A QFont is built only when a text's font differs from the previous text's, so runs
            // of texts in one font reuse the painter's font.
            if (!(item.font == current)) {
                current = item.font;
                QFont f = reports::ReportFont(item.font);
                // The point size is set from item.font.points after ReportFont, so the drawn size
                // follows the recorded font.
                f.setPointSizeF(item.font.points);
                painter.setFont(f);
            }
            // Left and Right map directly; any other alignment is centred.
            const int h = item.align == reports::Align::Left    ? Qt::AlignLeft
                          : item.align == reports::Align::Right ? Qt::AlignRight
                                                                : Qt::AlignHCenter;
            // Each text is drawn in its scaled box, top-aligned on a single line.
            painter.drawText(QRectF(item.box.left() * s, item.box.top() * s, item.box.width() * s,
                                    item.box.height() * s),
                             h | Qt::AlignTop | Qt::TextSingleLine, item.text);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // This is set before QApplication is built, so Qt picks the offscreen platform and needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A fixed locale makes the numbers and dates in the report format the same way on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    QTemporaryDir dir;
    // The database sits under toolshed/ in the temporary folder, which SetAppFolder is given
    // below.
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    // The crop count is the first argument, defaulting to 100000.
    const int crops = argc > 1 ? QString(argv[1]).toInt() : 100000;
    FillCrops(path, crops);
    app::SetAppFolder(dir.path());
    app::strOwnerName = QStringLiteral("Ann Grower");
    frmMain main;
    main.resize(1400, 900);
    main.show();
    // Lets the window finish showing before the baseline peak is read, so `before` includes the
    // shown main window.
    QApplication::processEvents();
    const long before = PeakKiB();

    reports::ReportPreview* preview = nullptr;
    // Best of three single runs; each run opens the report again through ShowReport.
    double first = 1e300;
    for (int i = 0; i < 3; ++i) {
        first = std::min(first, BestMs(1, [&] {
                             preview = qobject_cast<reports::ReportPreview*>(
                                 ShowReport(&main, reports::ReportId::CropCost));
                             // repaint paints the page view at once, so the time includes drawing
                             // the first page and not only building the preview.
                             preview->findChild<QWidget*>("pageView")->repaint();
                         }));
    }
    // Read after all three openings, so this covers the highest use of any of them.
    const long peak = PeakKiB();
    const double bareRead = BestMs(3, [&] {
        BareRead(path, "SELECT CropName, Seed, SeedCost, "
                       "ChemCost, FertCost, Labor, Misc, "
                       "Weather, Temp, TempType, Qty, Units, "
                       "PlantDate, SeedNumber FROM tblCrops");
    });
    // `preview` is the window from the last of the three runs.
    std::printf("crops                                  %d, %d pages\n", crops, preview->Pages());
    std::printf("menu command to first page on screen   %8.1f ms\n", first);
    std::printf("bare sqlite3 read of the same columns  %8.1f ms\n", bareRead);
    std::printf("peak memory                            %8.1f MiB (%.1f MiB before the report)\n",
                peak / 1024.0, before / 1024.0);

    const QString ours = dir.path() + "/ours.pdf";
    const QString bare = dir.path() + "/bare.pdf";
    const double pdf = BestMs(1, [&] { preview->WritePdf(ours); });
    Recorded recorded;
    // Replays every page through DrawPage with the preview's own layout, rows, context and paging.
    // An empty page is pushed first because Recorded appends to the last page. This way the bare
    // loop draws the same texts and lines as the report.
    for (int p = 0; p < preview->Pages(); ++p) {
        recorded.pages.emplace_back();
        reports::DrawPage(preview->ReportLayout(), preview->Rows(), preview->Context(),
                          preview->Paging(), p, recorded);
    }
    const double barePdf = BestMs(1, [&] { BarePdf(bare, recorded, true); });
    std::printf("whole report to PDF                    %8.1f ms (%lld KiB)\n", pdf,
                QFile(ours).size() / 1024);
    // A ratio above 1 means the report's PDF export is slower than the bare loop. For example, 900
    // ms against 300 ms prints 3.00.
    std::printf("bare QPainter loop, same texts to PDF  %8.1f ms (%lld KiB)  ratio %.2f\n", barePdf,
                QFile(bare).size() / 1024, pdf / barePdf);
    const double csv = BestMs(1, [&] { preview->WriteCsv(dir.path() + "/ours.csv"); });
    std::printf("whole report to CSV                    %8.1f ms\n", csv);

    // The same crops grouped by crop, season and yield unit in one statement.
    reports::ReportPreview* perYield = nullptr;
    // Best of three openings; perYield is left holding the last one.
    const double grouped = BestMs(3, [&] {
        perYield = qobject_cast<reports::ReportPreview*>(
            ShowReport(&main, reports::ReportId::CropCostPerYield));
        perYield->findChild<QWidget*>("pageView")->repaint();
    });
    std::printf("cost per yield unit: rows, pages       %d, %d\n", perYield->Rows().Count(),
                perYield->Pages());
    std::printf("  menu command to first page on screen %8.1f ms\n", grouped);
    // Clears the main-window pointer and releases the shared report data and Plow before
    // returning, ahead of `main`'s destruction.
    SetMainWindow(nullptr);
    ReleaseDataReport();
    ReleaseSharedPlow();
    return 0;
}
