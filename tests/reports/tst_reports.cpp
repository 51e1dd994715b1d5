// The reports: layouts drawn page by page (compared as text), the Reports menu commands,
// the preview's keys, and the PDF, print and CSV outputs.
#include "programfeatures.h"
#include "reportcheck.h"
#include "reports/datareport.h"
#include "reports/layouts.h"
#include "reports/renderer.h"
#include "reports/reportpreview.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace reports;

namespace {

// Column names in the order the crop cost command returns them. costRows places each input value
// by its index in this list, so "Seed", "Weather", "Temp" and "TempType" stay null in every row
// built here.
const QStringList CostColumns = {"CropName", "Seed",  "SeedCost",  "ChemCost",  "FertCost",
                                 "Labor",    "Misc",  "Weather",   "Temp",      "TempType",
                                 "Qty",      "Units", "PlantDate", "SeedNumber"};

// Rows as the crop cost command gives them, from (name, seed cost, chemicals, fertilizer,
// labor, misc, qty, units, seed number, planted).
std::shared_ptr<ReportRows> costRows(const QList<QVariantList>& rows) {
    // Only the fields the crop cost layout's columns name are kept, so the rows hold what the page
    // draws and nothing more.
    const Layout& l = LayoutOf(ReportId::CropCost);
    QStringList keep;
    for (const Column& c : l.columns) {
        keep << c.field;
    }
    auto out = std::make_shared<ReportRows>(keep);
    // Start receives the full column list before any Add, and each added row must have one cell
    // per name in it.
    out->Start(CostColumns);
    for (const QVariantList& r : rows) {
        QVector<QVariant> cells(CostColumns.size());
        // Maps input position to CostColumns index. The input ends with seed number then planted
        // date, but the query order is PlantDate (12) before SeedNumber (13), so the last two
        // entries cross over.
        const int at[] = {0, 2, 3, 4, 5, 6, 10, 11, 13, 12};
        // The loop runs over the input's own length, so a shorter input leaves the remaining cells
        // as null QVariants, which the currency format prints as an empty string.
        for (int i = 0; i < r.size(); ++i) {
            cells[at[i]] = r[i];
        }
        out->Add(cells);
    }
    return out;
}

// One plain crop row in the costRows input order: only the name and seed cost vary; quantity 1,
// units, seed number and planting date are fixed so pages differ only in those two fields.
QVariantList crop(const QString& name, double seed = 0) {
    return {name, seed, 0.0, 0.0, 0.0, 0.0, 1.0, "Acres", "S-1", QDate(2026, 4, 1)};
}

// Draws one page into a TextSink and returns its lines. Each line is either "text left top width
// align style size|text" or "line x1 y1 x2 y2", in twips. The header gets a fixed owner name, a
// fixed long date and the page count from the same Pagination the page is drawn with.
QStringList page(ReportId id, const ReportRows& rows, int pageIndex) {
    const Layout& l = LayoutOf(id);
    const Pagination paging(l, rows.Count());
    TextSink sink;
    DrawPage(l, rows, {"Ann Grower", "Wednesday, December 16, 2026", paging.Pages()}, paging,
             pageIndex, sink);
    return sink.lines;
}

// The text drawn at a place, or "(none)".
QString textAt(const QStringList& lines, int left, int top) {
    // The trailing space keeps a search at 400,500 from matching a line that starts "text 400
    // 5000".
    const QString head = QStringLiteral("text %1 %2 ").arg(left).arg(top);
    for (const QString& line : lines) {
        if (line.startsWith(head)) {
            // section with only a start index returns everything after the first bar, so a drawn
            // text that itself holds a '|' comes back whole.
            return line.section(QLatin1Char('|'), 1);
        }
    }
    // A visible marker rather than an empty string, so a failed comparison shows that nothing was
    // drawn at that place, not that an empty cell was drawn there.
    return QStringLiteral("(none)");
}

struct ReportsFixture : OwnerFixture {
    // Two crops, both with yield 0 and an empty yield unit. The crop yield report therefore finds
    // nothing until a later UPDATE gives one a yield.
    void seedCrops() {
        folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedCost,ChemCost,FertCost,Labor,Misc,"
                    "Qty,Units,SeedNumber,PlantDate,Yield,YieldUnit) VALUES "
                    "('C-1','Corn',1234.5,-12,0,10,0.25,3,'Acres','SN-1','2026-04-01',0,''),"
                    "('C-2','Beans',1,2,3,4,5,1,'Rows','SN-2','1999-12-31',0,'')");
    }
    // The count of previews open anywhere, used to check that refused requests open none and that
    // a repeated request replaces the earlier one rather than adding to it.
    int previews() const { return static_cast<int>(openPreviews().size()); }
};

} // namespace

class TestReports : public QObject {
    Q_OBJECT
  private slots:
    // Captions, amounts and dates below are compared against their United States English form.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs after every test function: datesWhateverTheRegion switches the default locale, and if
    // one of its rows fails partway this puts English back before the next function runs.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // ---- the engine
    void pagination_data();
    void pagination();
    void cropCostFirstPage();
    void everyReportsHeaderAndGrid_data();
    void everyReportsHeaderAndGrid();
    void valueFormats_data();
    void valueFormats();
    void datesWhateverTheRegion_data();
    void datesWhateverTheRegion();
    void totalsEqualThePrintedColumns();
    void footerAndPageNumbers();
    void longTextsAreCutAndAmountsShrunk();

    // ---- the commands
    void guardMessages_data();
    void guardMessages();
    void cropsWithoutYieldOpenOnlyTheCostReport();
    void secondRequestReplacesThePreview();
    void anOpenPreviewKeepsItsMoment();
    void reportsFindTheDatabaseFromAnyFolder();
    void aDatabaseThatCannotBeReadIsSaid();

    // ---- the preview and its outputs
    void previewKeysPageAndZoom();
    void pdfHoldsTheTextsInOrder();
    void printGoesThroughTheDialog();
    void csvReadsBack();
    void cancelledAndFailedExports();

    // ---- the preview as a window of its own
    void windowPlace_data();
    void windowPlace();
    void previewsAreWindowsOfTheirOwn();
    void closeKeys_data();
    void closeKeys();
    void previewOutlivesTheMainWindow();
    void pageTextForAScreenReader();
    void pagePlacement_data();
    void pagePlacement();
    void printOnOtherPaperIsCentred();
};

// ---------------------------------------------------------------- engine

void TestReports::pagination_data() {
    // 0 is crop cost, 1 crop yield, 2 equipment and 3 suppliers, the same order guardMessages_data
    // uses.
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnLast");
    // Landscape: 12240 - 500 - 1000 - 1596 - 435 = 8709 twips of rows, 17 of 504. The crop
    // cost totals (1581) fit after 14 rows, not after 15.
    QTest::newRow("cost, 1 row") << 0 << 1 << 1 << 1;
    // 14 rows take 14 × 504 = 7056 twips, and with the 1581 of the totals that makes 8637, which
    // fits in 8709.
    QTest::newRow("cost, 14 rows, totals fit") << 0 << 14 << 1 << 14;
    // 15 rows take 7560 twips, which still fits, but 7560 + 1581 = 9141 does not. The totals move
    // to a second page that holds no rows, so the last page has 0.
    QTest::newRow("cost, 15 rows, totals overflow") << 0 << 15 << 2 << 0;
    // 17 × 504 = 8568 fills the first page. The totals alone make the second page.
    QTest::newRow("cost, 17 rows") << 0 << 17 << 2 << 0;
    // 17 rows fill the first page, and the eighteenth goes with the totals onto the second: 504 +
    // 1581 fits easily.
    QTest::newRow("cost, 18 rows") << 0 << 18 << 2 << 1;
    // 5882 full pages hold 99994 rows. The remaining 6 rows plus totals (6 × 504 + 1581 = 4605)
    // fit on page 5883.
    QTest::newRow("cost, 100000 rows") << 0 << 100000 << 5883 << 6;
    // Portrait: 15840 - 1500 - 1596 - 435 = 12309, 24 rows of 500; no totals.
    QTest::newRow("yield, 24 rows") << 1 << 24 << 1 << 24;
    QTest::newRow("yield, 25 rows") << 1 << 25 << 2 << 1;
    // Equipment totals (724) after 16 rows of 500 (8000 + 724 > 8709).
    QTest::newRow("equipment, 15 rows") << 2 << 15 << 1 << 15;
    QTest::newRow("equipment, 16 rows") << 2 << 16 << 2 << 0;
    // The supplier list has no totals, so only the rows count: 17 fit on a landscape page and 18
    // do not.
    QTest::newRow("suppliers, 17 rows") << 3 << 17 << 1 << 17;
    QTest::newRow("suppliers, 18 rows") << 3 << 18 << 2 << 1;
}

void TestReports::pagination() {
    QFETCH(int, report);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, rowsOnLast);
    // Pagination depends only on the layout and a row count, not on the values, so counts as large
    // as 100000 need no data.
    const Pagination p(LayoutOf(static_cast<ReportId>(report)), rows);
    QCOMPARE(p.Pages(), pages);
    // A last page that carries only the totals reports 0 rows.
    QCOMPARE(p.RowsOn(pages - 1), rowsOnLast);
    int total = 0;
    // Each page must start where the previous ones ended. Together with the final total, this
    // proves no row is skipped or drawn twice across pages.
    for (int i = 0; i < p.Pages(); ++i) {
        QCOMPARE(p.FirstRow(i), total);
        total += p.RowsOn(i);
    }
    QCOMPARE(total, rows);
}

// The first page of the crop cost report, element by element where the grower reads it.
void TestReports::cropCostFirstPage() {
    const auto rows = costRows({{"Sweet Corn", 1234.5, -12.0, 0.0, 10.0, 0.25, 3.0, "Bushels",
                                 "SC-7", QDate(2026, 4, 1)}});
    // Page index 0 is the first page. With one row and totals, the report has a single page.
    const QStringList lines = page(ReportId::CropCost, *rows, 0);
    // Page header: margins 400 left and 500 top.
    QVERIFY(lines.contains("text 400 500 14595 centre bold 14.25|Ann Grower"));
    QVERIFY(lines.contains("text 400 1076 14595 centre bold 12|Crop Cost Report"));
    // The date sits right-aligned in a 3168-twip box ending at 11683 + 3168 = 14851.
    QVERIFY(lines.contains("text 11683 1364 3168 right bold 8.25|Wednesday, December 16, 2026"));
    const QStringList captions = {
        "Crop Name", "Seed", "Chemicals", "Fertilizer",         "Labor",
        "Misc Exp",  "Qty",  "Units",     "Seed Name / Number", "Planted"};
    // Caption left edges relative to the layout; every drawn x adds the 400-twip left margin.
    const int captionLefts[] = {288, 3312, 4320, 5328, 6336, 7344, 8352, 9072, 10512, 12960};
    for (int i = 0; i < captions.size(); ++i) {
        // Each caption is found at the same top, 1796, between the two rules at 1652 and 2096.
        QCOMPARE(textAt(lines, 400 + captionLefts[i], 1796), captions[i]);
    }
    // The crop cost captions alone are drawn bold italic; everyReportsHeaderAndGrid expects plain
    // bold on the equipment and supplier reports.
    QVERIFY(lines.contains("text 688 1796 3024 centre bold italic 8.25|Crop Name"));
    // The row, 144 below the top of its band (500 + 1596).
    QVERIFY(lines.contains("text 832 2240 2880 left 8.25|Sweet Corn"));
    // Seed is the second column: caption left 3312 + margin 400 = 3712. Amounts are right-aligned
    // in a 975-twip field.
    QVERIFY(lines.contains("text 3712 2240 975 right 8.25|$1,234.50"));
    // A negative amount prints in parentheses without a minus sign.
    QCOMPARE(textAt(lines, 4720, 2240), QStringLiteral("($12.00)"));
    QCOMPARE(textAt(lines, 5728, 2240), QStringLiteral("$0.00"));
    QCOMPARE(textAt(lines, 6736, 2240), QStringLiteral("$10.00"));
    QCOMPARE(textAt(lines, 7744, 2240), QStringLiteral("$0.25"));
    // The quantity uses the general format, so 3.0 prints as "3", centred in its column.
    QVERIFY(lines.contains("text 8752 2240 720 centre 8.25|3"));
    QVERIFY(lines.contains("text 9472 2240 1440 centre 8.25|Bushels"));
    QVERIFY(lines.contains("text 11056 2240 2310 left 8.25|SC-7"));
    // The planting date uses the general date format for the default US locale: no leading zeros,
    // four-digit year.
    QVERIFY(lines.contains("text 13360 2240 1296 centre 8.25|4/1/2026"));
    // The grid: rules above and below the captions, below the row, and a vertical rule at
    // each column's left edge and after the last column (288 + 400 to 14265 + 400).
    QVERIFY(lines.contains("line 688 1652 14665 1652"));
    QVERIFY(lines.contains("line 688 2096 14665 2096"));
    QVERIFY(lines.contains("line 688 2600 14665 2600"));
    // Each column has a vertical rule at its left edge in both the caption band and the row band.
    for (int left : captionLefts) {
        QVERIFY2(lines.contains(QStringLiteral("line %1 2096 %1 2600").arg(400 + left)),
                 qPrintable(QString::number(left)));
        QVERIFY(lines.contains(QStringLiteral("line %1 1652 %1 2096").arg(400 + left)));
    }
    // The last column's right edge closes the grid in the row band.
    QVERIFY(lines.contains("line 14665 2096 14665 2600"));
    // Totals after the row: 2600 + 144, rows 288 apart.
    const QStringList labels = {"Total Seed", "Total Chemicals", "Total Fertilizer", "Total Labor",
                                "Total Misc. Exp."};
    // Totals start 144 below the grid's last rule (2600 + 144 = 2744), one line every 288 twips.
    // The labels are bold italic at the left, and the sums are right-aligned in a 1152-twip field
    // at 2128.
    const QStringList sums = {"$1,234.50", "($12.00)", "$0.00", "$10.00", "$0.25"};
    for (int i = 0; i < labels.size(); ++i) {
        QVERIFY(lines.contains(QStringLiteral("text 688 %1 1440 left bold italic 8.25|%2")
                                   .arg(2744 + 288 * i)
                                   .arg(labels[i])));
        QVERIFY(lines.contains(
            QStringLiteral("text 2128 %1 1152 right 8.25|%2").arg(2744 + 288 * i).arg(sums[i])));
    }
    // Page footer at the bottom margin: 12240 - 1000 - 435.
    QVERIFY(lines.contains("line 400 10805 14995 10805"));
    // The maker's address constant is printed left in a 4320-twip box. The program name and
    // version are centred over the full width, on the same line.
    QVERIFY(lines.contains("text 400 10949 4320 left 8.25|" + QString::fromLatin1(app::MakerUrl)));
    QVERIFY(lines.contains("text 400 10949 14595 centre 8.25|Tillora  2.0.0"));
    // The page number is right-aligned; the total comes from the Pagination the page helper passes
    // in.
    QVERIFY(lines.contains("text 12691 10949 2160 right 8.25|1 of 1"));
}

void TestReports::everyReportsHeaderAndGrid_data() {
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("pageBottom");
    // Only the yield report sets its captions in italic, and it is the one portrait report: its
    // page is 15840 twips tall against 12240 for the others.
    QTest::newRow("yield") << 1 << "Crop Yield Report"
                           << QStringList{"Crop", "Seed  Number", "Plant  Date", "Yield",
                                          "Yield  Unit"}
                           << true << 15840;
    QTest::newRow("equipment") << 2 << "Equipment Inventory Report"
                               << QStringList{"Equipment Name", "Type",  "Model",   "Serial",
                                              "Cost",           "Value", "Buy Date"}
                               << false << 12240;
    QTest::newRow("suppliers") << 3 << "Supplier List"
                               << QStringList{"Supplier",     "Address",   "City",
                                              "State / Prov", "Telephone", "Contact"}
                               << false << 12240;
}

void TestReports::everyReportsHeaderAndGrid() {
    QFETCH(int, report);
    QFETCH(QString, heading);
    QFETCH(QStringList, captions);
    QFETCH(bool, italic);
    QFETCH(int, pageBottom);
    const Layout& l = LayoutOf(static_cast<ReportId>(report));
    // A row source with no columns and one empty row is enough to draw the header, captions, grid
    // and footer with no values in them.
    ReportRows rows({});
    rows.Start({});
    rows.Add({});
    const QStringList lines = page(static_cast<ReportId>(report), rows, 0);
    QCOMPARE(textAt(lines, 400, 1076), heading);
    QCOMPARE(textAt(lines, 400, 500), QStringLiteral("Ann Grower"));
    const QStringList shown = texts(lines);
    for (int i = 0; i < captions.size(); ++i) {
        // The expected caption line is built from the layout's own caption positions, so only the
        // caption texts and styles are fixed in the data.
        const QString expected = QStringLiteral("text %1 1796 %2 centre bold%3 8.25|%4")
                                     .arg(400 + l.columns[i].captionLeft)
                                     .arg(l.columns[i].captionWidth)
                                     .arg(italic ? " italic" : "", captions[i]);
        QVERIFY2(lines.contains(expected), qPrintable(expected));
    }
    // Checked after the loop so that a layout with more columns than the data lists also fails.
    QCOMPARE(l.columns.size(), captions.size());
    // Footer top is the page height less the 1000-twip bottom margin and the 435-twip footer. For
    // the portrait yield report that is 15840 - 1435 = 14405.
    const int footerTop = pageBottom - 1000 - 435;
    QVERIFY(lines.contains(QStringLiteral("line 400 %1 %2 %1").arg(footerTop).arg(400 + l.width)));
    QVERIFY(shown.contains("Tillora  2.0.0"));
}

void TestReports::valueFormats_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("shown");
    // Format values are passed as ints because the data rows hold plain ints; valueFormats casts
    // them back.
    const int G = int(Format::General), C = int(Format::Currency), D = int(Format::MonthDayYear);
    QTest::newRow("amount") << QVariant(1234.5) << C << "$1,234.50";
    QTest::newRow("negative in parentheses") << QVariant(-12.0) << C << "($12.00)";
    QTest::newRow("zero") << QVariant(0.0) << C << "$0.00";
    // 0.125 is exact in binary, so this checks the rounding rule itself: a half cent goes up to
    // $0.13.
    QTest::newRow("half a cent rounds away") << QVariant(0.125) << C << "$0.13";
    // -0.004 rounds to zero and prints without parentheses, so no "($0.00)" appears.
    QTest::newRow("a tiny negative is zero") << QVariant(-0.004) << C << "$0.00";
    QTest::newRow("millions grouped") << QVariant(1234567.891) << C << "$1,234,567.89";
    QTest::newRow("big negative") << QVariant(-100000.0) << C << "($100,000.00)";
    QTest::newRow("empty amount") << QVariant() << C << "";
    QTest::newRow("general number") << QVariant(2.5) << G << "2.5";
    QTest::newRow("general whole number") << QVariant(3.0) << G << "3";
    // The general format never groups digits; only currency adds commas.
    QTest::newRow("general big number, no grouping") << QVariant(1234567.0) << G << "1234567";
    QTest::newRow("text as it is") << QVariant("O'Hara, \"big\"") << G << "O'Hara, \"big\"";
    // A general date follows the locale but always has four year digits.
    QTest::newRow("general date, four-digit year")
        << QVariant(QDate(1999, 12, 31)) << G << "12/31/1999";
    // MonthDayYear pads month and day to two digits, unlike the general date above.
    QTest::newRow("month/day/year") << QVariant(QDate(2001, 2, 3)) << D << "02/03/2001";
}

void TestReports::valueFormats() {
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QFETCH(QString, shown);
    QCOMPARE(ValueFormat().Text(value, static_cast<Format>(format)), shown);
}

void TestReports::datesWhateverTheRegion_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("currency");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "2/3/2001"
                           << "($1,234.50)";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "03.02.2001"
                           << "($1,234.50)";
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "03/02/2001"
                           << "($1,234.50)";
}

// Buy dates are month/day/year and amounts are dollars whatever the region; general dates
// follow the region with a four-digit year.
void TestReports::datesWhateverTheRegion() {
    QFETCH(QLocale, locale);
    QFETCH(QString, general);
    QFETCH(QString, currency);
    // cleanup restores US English after each row, so the change lasts only for this row.
    QLocale::setDefault(locale);
    // Made after the locale is set, so every Text call here sees the row's locale.
    const ValueFormat values;
    // The padded month/day/year form is the same in all three regions.
    QCOMPARE(values.Text(QDate(2001, 2, 3), Format::MonthDayYear), QStringLiteral("02/03/2001"));
    QCOMPARE(values.Text(QDate(2001, 2, 3), Format::General), general);
    // Currency keeps the dollar sign, US grouping and parentheses even in German, where grouping
    // would otherwise use periods.
    QCOMPARE(values.Text(-1234.5, Format::Currency), currency);
}

// Amounts with fractions of a cent: each printed value is rounded, and the total is the
// sum of what is printed, not a rounding of the exact sum.
void TestReports::totalsEqualThePrintedColumns() {
    QList<QVariantList> input;
    for (int i = 0; i < 3; ++i) {
        // Each row has seed 0.125, chemicals 1.0 and fertilizer -0.125, in the costRows input
        // order. So every row prints $0.13, $1.00 and ($0.13).
        input << QVariantList{"Crop", 0.125, 1.0,     -0.125, 0.0,
                              0.0,    1.0,   "Acres", "S",    QDate(2026, 1, 1)};
    }
    const auto rows = costRows(input);
    const QStringList lines = page(ReportId::CropCost, *rows, 0);
    // Three rows print $0.13 and ($0.13) each.
    QCOMPARE(textAt(lines, 3712, 2240), QStringLiteral("$0.13"));
    // Fertilizer column: 5328 + 400. It prints ($0.13), not ($0.12), because the half cent rounds
    // away from zero.
    QCOMPARE(textAt(lines, 5728, 2240), QStringLiteral("($0.13)"));
    // Totals top: 500 margin + 1596 header + three rows of 504 + 144 gap = 3752.
    const int footer = 500 + 1596 + 3 * 504 + 144;
    // 3 × $0.13 = $0.39. Rounding the exact sum 0.375 would give $0.38, so the total adds the
    // printed values.
    QCOMPARE(textAt(lines, 2128, footer), QStringLiteral("$0.39"));
    QCOMPARE(textAt(lines, 2128, footer + 288), QStringLiteral("$3.00"));
    // The fertilizer total mirrors the seed one: 3 × ($0.13).
    QCOMPARE(textAt(lines, 2128, footer + 576), QStringLiteral("($0.39)"));
}

void TestReports::footerAndPageNumbers() {
    QList<QVariantList> input;
    // 75 rows at 17 per page: 4 full pages hold 68, and the last 7 plus the totals (7 × 504 + 1581
    // = 5109) fit on page 5.
    for (int i = 0; i < 75; ++i) {
        input << crop(QStringLiteral("Crop %1").arg(i + 1), 1);
    }
    const auto rows = costRows(input);
    const Pagination paging(LayoutOf(ReportId::CropCost), rows->Count());
    QCOMPARE(paging.Pages(), 5);
    for (int p = 0; p < 5; ++p) {
        const QStringList lines = page(ReportId::CropCost, *rows, p);
        QCOMPARE(textAt(lines, 12691, 10949), QStringLiteral("%1 of 5").arg(p + 1));
        // Totals are drawn only on the last page.
        QCOMPARE(texts(lines).contains("Total Seed"), p == 4);
        // Rows continue where the last page stopped.
        QCOMPARE(textAt(lines, 832, 2240), QStringLiteral("Crop %1").arg(p * 17 + 1));
    }
    // On the last page the grid starts at 2096. Seven rows of 504 and the 144 gap put the first
    // total at 5768; seventy-five rows of $1 sum to $75.00.
    QCOMPARE(textAt(page(ReportId::CropCost, *rows, 4), 2128, 2096 + 7 * 504 + 144),
             QStringLiteral("$75.00"));

    // The supplier list has no page numbers, however many pages.
    ReportRows vendors({"Supplier"});
    vendors.Start({"Supplier"});
    for (int i = 0; i < 40; ++i) {
        vendors.Add({QStringLiteral("Supplier %1").arg(i)});
    }
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = page(ReportId::Vendors, vendors, p);
        // No text on any supplier page contains " of ", so no "n of m" page number is drawn.
        for (const QString& t : texts(lines)) {
            QVERIFY2(!t.contains(" of "), qPrintable(t));
        }
        // The footer's program and version text is still drawn, only the page number is left out.
        QVERIFY(texts(lines).contains("Tillora  2.0.0"));
    }
}

void TestReports::longTextsAreCutAndAmountsShrunk() {
    // The trailing space in each repeat makes word breaks fall inside the text, so the cut can
    // land right after a space.
    const QString longName = QString("Very Long Heirloom Tomato Variety Name ").repeated(3);
    const auto rows = costRows(
        {{longName, 12345678.9, 0.0, 0.0, 0.0, 0.0, 1.0, "Acres", "S", QDate(2026, 1, 1)}});
    const QStringList lines = page(ReportId::CropCost, *rows, 0);
    // The name ends in "…" at the field's edge, so that the reader sees it goes on.
    const QString name = textAt(lines, 832, 2240);
    // The name must keep more than 10 characters and end in the ellipsis character U+2026.
    QVERIFY2(name.size() > 10 && name.endsWith(QChar(0x2026)), qPrintable(name));
    const QString head = name.chopped(1);
    // The kept part is a true prefix of the name with no trailing space, so any space before the
    // ellipsis has been trimmed.
    QVERIFY(longName.startsWith(head) && !head.endsWith(' '));
    // 8.25 points at 165 pixels makes one pixel equal one twip (8.25 × 20 = 165), so advances
    // compare directly with the 2880-twip field.
    const QFontMetricsF metrics([] {
        QFont f = ReportFont({8.25, false, false});
        f.setPixelSize(165);
        return f;
    }());
    QVERIFY(metrics.horizontalAdvance(name) <= 2880);
    // As long as it could be: one more letter and the "…" would no longer fit.
    qsizetype next = head.size();
    while (longName[next].isSpace()) {
        ++next;
    }
    // With one more letter and the ellipsis the text would be wider than 2880, which proves the
    // cut kept as much as fits.
    QVERIFY(metrics.horizontalAdvance(longName.left(next + 1) + QChar(0x2026)) > 2880);
    // A text that fits is left whole, and one too narrow for even the "…" shows nothing.
    const Font plain{8.25, false, false};
    QCOMPARE(FitText("Corn", plain, 2880), QStringLiteral("Corn"));
    // 20 twips cannot hold even the ellipsis, so the result is an empty string rather than a lone
    // "…".
    QCOMPARE(FitText("Corn", plain, 20), QString());
    // The amount is whole, set smaller to fit its field.
    const QString amountLine = lines.filter(QRegularExpression("^text 3712 2240 ")).value(0);
    QVERIFY2(amountLine.endsWith("|$12,345,678.90"), qPrintable(amountLine));
    // The whole amount is kept and its size drops below 8.25, rather than being cut.
    QVERIFY2(!amountLine.contains(" 8.25|"), qPrintable(amountLine));
    // An amount too long even at two thirds of its size is cut plainly, as before.
    const QString huge = ValueFormat::Currency(12345678901234500);
    // 5.5 points is two thirds of 8.25, the smallest size FitAmount gives here. Even at that size
    // this amount does not fit 975 twips.
    const Font small = FitAmount(huge, plain, 975);
    QCOMPARE(small.points, 5.5);
    const QString cut = FitText(huge, small, 975, Cut::Plain);
    // A plain cut gives a strict prefix of the amount with no ellipsis added.
    QVERIFY(huge.startsWith(cut) && cut.size() < huge.size());
}

// ---------------------------------------------------------------- commands

void TestReports::guardMessages_data() {
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("message");
    // Each message ends with a space; the comparisons are exact, so that space is part of the
    // expected text.
    QTest::newRow("crop cost") << 0 << "No Crop Records Were Found! ";
    QTest::newRow("crop yield") << 1 << "No Crop Yield Records Were Found! ";
    QTest::newRow("equipment") << 2 << "No Equipment Records Were Found! ";
    QTest::newRow("suppliers") << 3 << "No Supplier Records Were Found! ";
}

void TestReports::guardMessages() {
    QFETCH(int, report);
    QFETCH(QString, message);
    ReportsFixture f;
    f.tk.answer(Answer::Ok);
    // With no records the command returns no window.
    QVERIFY(!ShowReport(&f.main, static_cast<ReportId>(report)));
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, message);
    QCOMPARE(boxes[0].icon, Icon::Exclamation);
    QCOMPARE(boxes[0].title, QStringLiteral("Tillora"));
    // The refusal opens no preview of any kind.
    QCOMPARE(f.previews(), 0);
    // Passes if no override cursor is left, or if the one left is not the wait cursor.
    QVERIFY(!QApplication::overrideCursor() ||
            QApplication::overrideCursor()->shape() != Qt::WaitCursor);
}

void TestReports::cropsWithoutYieldOpenOnlyTheCostReport() {
    ReportsFixture f;
    f.seedCrops();
    // Both seeded crops have costs, so the cost report opens even though no crop has a yield.
    QWidget* cost = ShowReport(&f.main, ReportId::CropCost);
    QVERIFY(cost);
    QCOMPARE(cost->windowTitle(), QStringLiteral("Tillora - Crop Cost Report"));
    QVERIFY(!cost->windowIcon().isNull());
    f.tk.answer(Answer::Ok);
    // The yield report is refused: each seeded yield is 0.
    QVERIFY(!ShowReport(&f.main, ReportId::CropYield));
    QCOMPARE(f.tk.takeShown().value(0).text, QStringLiteral("No Crop Yield Records Were Found! "));
    // With a yield the yield report lists only the crops that have one.
    f.folder.exec("UPDATE tblCrops SET Yield=40, YieldUnit='Bushels' WHERE CropID='C-2'");
    auto* yield = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropYield));
    QVERIFY(yield);
    QCOMPARE(yield->windowTitle(), QStringLiteral("Tillora - Crop Yield Report"));
    QCOMPARE(yield->Rows().Count(), 1);
    // The cost and yield previews stay open side by side, since they are different reports.
    QCOMPARE(f.previews(), 2);
}

void TestReports::secondRequestReplacesThePreview() {
    ReportsFixture f;
    f.seedCrops();
    auto* first = ShowReport(&f.main, ReportId::CropCost);
    QVERIFY(first);
    // A QPointer turns null once the first preview is destroyed, which is how its replacement is
    // detected.
    QPointer<QWidget> old(first);
    f.folder.exec("UPDATE tblCrops SET CropName='Maize' WHERE CropID='C-1'");
    auto* second = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(second);
    // QTRY_VERIFY lets pending events run until the old window is gone.
    QTRY_VERIFY(old.isNull());
    QCOMPARE(f.previews(), 1);
    // The replacement reads the database again: the renamed crop shows, and stale rows are not
    // reused.
    QCOMPARE(second->Rows().Value(0, second->Rows().Column("CropName")).toString(),
             QStringLiteral("Maize"));
}

void TestReports::anOpenPreviewKeepsItsMoment() {
    ReportsFixture f;
    f.seedCrops();
    auto* open = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(open);
    // The preview holds no lock: another connection can write while it stays open.
    f.folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedCost,PlantDate) VALUES "
                  "('C-3','Squash',7,'2026-05-01')");
    // The open preview keeps the two rows it read at opening, and its page does not show the new
    // crop.
    QCOMPARE(open->Rows().Count(), 2);
    QVERIFY(!texts(pageOf(*open, 0)).contains("Squash"));
    auto* again = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(again);
    // A new request reads the current table: three rows.
    QCOMPARE(again->Rows().Count(), 3);
    const QStringList shown = texts(pageOf(*again, 0));
    QVERIFY(shown.contains("Squash"));
    // 1234.5 + 1 + 7 = 1242.50, the seed total including the new crop.
    QVERIFY(shown.contains("$1,242.50")); // totals with the new row
}

void TestReports::reportsFindTheDatabaseFromAnyFolder() {
    ReportsFixture f;
    f.seedCrops();
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // Running from an empty temporary folder that holds look-alike subfolders in two letter cases
    // shows the report does not resolve its database against the current folder.
    QDir::setCurrent(elsewhere.path());
    QDir(elsewhere.path()).mkpath("ToolShed");
    QDir(elsewhere.path()).mkpath("toolshed");
    auto* shown = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    // Restored before any QVERIFY, because a failing check returns at once and would leave the
    // process in the temporary folder.
    QDir::setCurrent(before);
    QVERIFY(shown);
    QCOMPARE(shown->Rows().Count(), 2);
    // The connection string names the database file under the fixture's folder, whatever the
    // current folder is.
    QVERIFY(TheDataReport().ConnectionString().contains(f.folder.path() + "/toolshed/harvo.mgr"));
}

void TestReports::aDatabaseThatCannotBeReadIsSaid() {
    ReportsFixture f;
    f.seedCrops();
    // The guard reads through the data object; the report's own statement then fails.
    f.folder.exec("ALTER TABLE tblCrops DROP COLUMN Misc");
    f.tk.answer(Answer::Ok);
    QVERIFY(!ShowReport(&f.main, ReportId::CropCost));
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith("The report could not be read from the database. "),
             qPrintable(boxes[0].text));
    // The message names the missing column, so the reader can tell what the database lacks.
    QVERIFY(boxes[0].text.contains("Misc"));
    QCOMPARE(f.previews(), 0);
    // Even on a read failure, no wait cursor is left set.
    QVERIFY(!QApplication::overrideCursor() ||
            QApplication::overrideCursor()->shape() != Qt::WaitCursor);
}

// ---------------------------------------------------------------- preview

void TestReports::previewKeysPageAndZoom() {
    ReportsFixture f;
    // 40 crops at 17 rows per page give pages of 17, 17 and 6 rows, plus the totals: three pages.
    for (int i = 0; i < 40; ++i) {
        f.folder.exec("INSERT INTO tblCrops (CropID,CropName,PlantDate) VALUES (?,?,'2026-01-01')",
                      {QStringLiteral("C-%1").arg(i), QStringLiteral("Crop %1").arg(i)});
    }
    auto* p = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(p);
    QCOMPARE(p->Pages(), 3);
    FIND_CHILD(QLineEdit, box, p, "txtPage");
    // The page box shows "current / total", counting pages from 1.
    QCOMPARE(box->text(), QStringLiteral("1 / 3"));
    FIND_CHILD(QComboBox, zoom, p, "cboZoom");
    QCOMPARE(zoom->currentText(), QStringLiteral("Page Width"));
    // Key clicks reach the page only once the preview is the active window.
    QTRY_VERIFY(p->isActiveWindow());
    QWidget* page = p->findChild<QWidget*>("pageArea");
    page->setFocus();
    QTest::keyClick(page, Qt::Key_PageDown);
    QCOMPARE(box->text(), QStringLiteral("2 / 3"));
    QTest::keyClick(page, Qt::Key_End);
    // Page() counts from 0, so the last of three pages is 2.
    QCOMPARE(p->Page(), 2);
    // PageDown at the last page is clamped; it neither wraps nor moves past the end.
    QTest::keyClick(page, Qt::Key_PageDown); // stays on the last page
    QCOMPARE(p->Page(), 2);
    QTest::keyClick(page, Qt::Key_PageUp);
    QCOMPARE(p->Page(), 1);
    QTest::keyClick(page, Qt::Key_Home);
    QCOMPARE(box->text(), QStringLiteral("1 / 3"));
    // Ctrl+G, a page number and Enter.
    QTest::keyClick(page, Qt::Key_G, Qt::ControlModifier);
    // Ctrl+G moves focus to the page box, where a number and Enter jump to that page.
    QVERIFY(box->hasFocus());
    QTest::keyClicks(box, "3");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("3 / 3"));
    QTest::keyClick(page, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(p->CurrentZoom(), ReportPreview::Zoom::WholePage);
    QCOMPARE(zoom->currentText(), QStringLiteral("Whole Page"));
    QTest::keyClick(page, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(p->CurrentZoom(), ReportPreview::Zoom::Actual);
    // At actual size the view is the page's 15840 twips (landscape width) at the screen's logical
    // DPI, rounded up to whole pixels.
    QCOMPARE(p->findChild<QWidget*>("pageView")->width(), qCeil(15840 * p->logicalDpiX() / 1440.0));
    // Every control has its caption as accessible name and its key in its tooltip.
    for (const char* name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdPrint",
                             "cmdExportPdf", "cmdExportCsv", "txtPage", "cboZoom"}) {
        FIND_CHILD(QWidget, w, p, name);
        QVERIFY2(!w->accessibleName().isEmpty(), name);
        // The tooltip must carry its key in parentheses.
        QVERIFY2(w->toolTip().contains("(") && w->toolTip().contains(")"), name);
        QVERIFY2(w->focusPolicy() & Qt::TabFocus, name);
    }
    // Ctrl+P opens the print dialog; cancelled, nothing happens.
    f.tk.onPrint = [](QPrinter&) { return false; };
    // The callback returns false, so the dialog counts as cancelled. It is still counted once, and
    // nothing is printed.
    QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.tk.printDialogs, 1);
}

void TestReports::pdfHoldsTheTextsInOrder() {
    // scripts/setup.sh installs poppler-utils.
    QVERIFY2(haveTool("pdftotext"), "pdftotext (poppler-utils) is not installed");
    ReportsFixture f;
    f.folder.exec("INSERT INTO tblEquip (EquipID,EquipType,EquipName,Model,Serial,Cost,"
                  "CurrentValue,BuyDate) VALUES "
                  "('E-1','Tractor','Old Blue','M-4','SN9',15000,9000.5,'2001-02-03 00:00:00'),"
                  "('E-2','Tool','Hoe','','',-12,0,'2026-12-01')");
    auto* p = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::Equip));
    QVERIFY(p);
    QTemporaryDir dir;
    const QString file = dir.filePath("equipment.pdf");
    f.tk.fileAnswers << file;
    QTRY_VERIFY(p->isActiveWindow());
    // Ctrl+E on the preview asks for a file name and writes the PDF there.
    QTest::keyClick(p, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(f.tk.fileRequests.size(), 1);
    QCOMPARE(f.tk.fileRequests[0].mode, FileMode::Save);
    QVERIFY(f.tk.fileRequests[0].suggested.endsWith("Equipment Inventory Report.pdf"));
    QVERIFY(QFile::exists(file));
    const QString info = run("pdfinfo", {file});
    // Two equipment rows and their totals make a single page.
    QVERIFY(info.contains(QRegularExpression("Pages:\\s+1\\n")));
    // A PDF reader's window and file list show the report's title.
    QVERIFY2(info.contains(QRegularExpression(
                 "Title:\\s+" + QRegularExpression::escape(p->windowTitle()) + "\\n")),
             qPrintable(info));
    // Set in Arial (or the Liberation Sans that stands in for it): bold headings and
    // captions, bold italic total labels, plain cells.
    const QString fonts = run("pdffonts", {file});
    // The empty style makes the pattern the bare family name followed by whitespace, so a Bold or
    // Italic variant cannot satisfy the plain-cell check.
    for (const char* style : {"-Bold", "-BoldItalic", ""}) {
        const QRegularExpression name(
            QStringLiteral("^(Arial|LiberationSans)%1\\s").arg(QLatin1String(style)),
            QRegularExpression::MultilineOption);
        QVERIFY2(fonts.contains(name), qPrintable(fonts));
    }
    const QString text = run("pdftotext", {"-layout", file, "-"});
    const QStringList inOrder = {"Ann Grower",
                                 "Equipment Inventory Report",
                                 "Wednesday, December 16, 2026",
                                 "Equipment Name",
                                 "Buy Date",
                                 "Old Blue",
                                 "Tractor",
                                 "$15,000.00",
                                 "$9,000.50",
                                 "02/03/2001",
                                 "Hoe",
                                 "($12.00)",
                                 "12/01/2026",
                                 "Total Cost",
                                 "$14,988.00",
                                 "Current Value",
                                 "$9,000.50",
                                 "Tillora",
                                 "2.0.0",
                                 "1 of 1"};
    qsizetype at = 0;
    // Each search starts after the previous match, so the texts must appear in this order as
    // pdftotext lays them out.
    for (const QString& t : inOrder) {
        const qsizetype found = text.indexOf(t, at);
        QVERIFY2(found >= 0,
                 qPrintable(t + " missing after " + QString::number(at) + ":\n" + text));
        at = found + t.size();
    }
}

void TestReports::printGoesThroughTheDialog() {
    // scripts/setup.sh installs poppler-utils.
    QVERIFY2(haveTool("pdftotext"), "pdftotext (poppler-utils) is not installed");
    ReportsFixture f;
    // 30 suppliers at 17 per page make two pages: 17, then 13.
    for (int i = 0; i < 30; ++i) {
        f.folder.exec("INSERT INTO tblVendors (VendorID,Supplier,City) VALUES (?,?,'Town')",
                      {QStringLiteral("S-%1").arg(i), QStringLiteral("Supplier %1").arg(i)});
    }
    auto* p = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::Vendors));
    QVERIFY(p);
    QCOMPARE(p->Pages(), 2);
    QTemporaryDir dir;
    const QString file = dir.filePath("printed.pdf");
    f.tk.onPrint = [&](QPrinter& printer) {
        // What the dialog was handed: the report's paper and orientation.
        [&] {
            QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
            QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
        }();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    };
    FIND_CHILD(QPushButton, print, p, "cmdPrint");
    print->click();
    QCOMPARE(f.tk.printDialogs, 1);
    QVERIFY(run("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+2\\n")));
    const QString text = run("pdftotext", {file, "-"});
    QVERIFY(text.contains("Supplier List"));
    QVERIFY(text.contains("Supplier 29"));
    // The supplier list prints no page numbers, on paper as on screen.
    QVERIFY(!text.contains(" of 2"));

    // A page range chosen in the dialog: page 2 alone (suppliers 17 to 29).
    f.tk.onPrint = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // Page 2 alone holds suppliers 17 to 29, since page 1 ends with supplier 16.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        return true;
    };
    print->click();
    QVERIFY(run("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString second = run("pdftotext", {file, "-"});
    QVERIFY(second.contains("Supplier 17"));
    QVERIFY(second.contains("Supplier 29"));
    QVERIFY(!second.contains("Supplier 16"));
}

void TestReports::csvReadsBack() {
    ReportsFixture f;
    f.folder.exec("INSERT INTO tblVendors (VendorID,Supplier,Add1,City,State,Phone1,Contact) "
                  "VALUES ('S-1','Dan''s \"Best\" Seeds','1 Road, Unit 2','Zürich','ZH',"
                  "'555-0100','Ann'),('S-2','Plain','','','','','')");
    auto* p = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::Vendors));
    QVERIFY(p);
    QTemporaryDir dir;
    const QString file = dir.filePath("suppliers.csv");
    f.tk.fileAnswers << file;
    FIND_CHILD(QPushButton, csv, p, "cmdExportCsv");
    csv->click();
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // UTF-8 with its byte order mark (which QString::fromUtf8 would drop unseen).
    QCOMPARE(in.read(3), QByteArray("\xEF\xBB\xBF"));
    // Fields with a comma or a quote are quoted, with quotes doubled. Empty fields stay empty
    // between commas, and every record ends with CRLF, the last one too.
    QCOMPARE(QString::fromUtf8(in.readAll()),
             QStringLiteral("Supplier,Address,City,State / Prov,Telephone,Contact\r\n"
                            "\"Dan's \"\"Best\"\" Seeds\",\"1 Road, Unit 2\",Zürich,ZH,555-0100,"
                            "Ann\r\n"
                            "Plain,,,,,\r\n"));

    // Amounts as plain numbers, dates as YYYY-MM-DD.
    f.folder.exec("INSERT INTO tblEquip (EquipID,EquipName,Cost,CurrentValue,BuyDate) VALUES "
                  "('E-1','Disc',-5,1000,'2003-04-05')");
    auto* equip = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::Equip));
    QVERIFY(equip);
    // The crop cost columns in the order the page shows them.
    f.folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedCost,ChemCost,FertCost,PlantDate) "
                  "VALUES ('C-1','Corn',1,2,3,'2026-04-01')");
    auto* cost = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(cost);
    // mid(3) drops the byte order mark before splitting on CRLF.
    const QStringList costCsv = QString::fromUtf8(cost->Csv().mid(3)).split("\r\n");
    QCOMPARE(costCsv.value(0), QStringLiteral("Crop Name,Seed,Chemicals,Fertilizer,Labor,Misc Exp,"
                                              "Qty,Units,Seed Name / Number,Planted"));
    // Amounts keep two decimals without a currency sign. Null labor, misc and quantity give empty
    // cells, and the date is written as YYYY-MM-DD.
    QCOMPARE(costCsv.value(1), QStringLiteral("Corn,1.00,2.00,3.00,,,,,,2026-04-01"));
    // The mark stays in here, but it only affects the first line, and the check reads the second.
    QCOMPARE(QString::fromUtf8(equip->Csv()).split("\r\n").value(1),
             QStringLiteral("Disc,,,,-5.00,1000.00,2003-04-05"));
}

void TestReports::cancelledAndFailedExports() {
    ReportsFixture f;
    f.seedCrops();
    auto* p = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(p);
    // An empty answer means the save dialog was cancelled: no message, no file.
    f.tk.fileAnswers << QString(); // cancelled
    p->ExportPdf();
    QVERIFY(f.tk.takeShown().isEmpty());
    QTemporaryDir dir;
    const QString missing = dir.filePath("no/such/folder/report.csv");
    f.tk.fileAnswers << missing;
    // One folder level is missing, so writing fails and a single exclamation message names the
    // path.
    f.tk.answer(Answer::Ok);
    p->ExportCsv();
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.contains(missing));
    QCOMPARE(boxes[0].icon, Icon::Exclamation);
    QVERIFY(!QFile::exists(missing));

    // An export stopped halfway leaves no file, and an earlier one as it was.
    const QString pdf = dir.filePath("report.pdf");
    // A first export that completes, to compare against after the stopped one.
    QCOMPARE(p->WritePdf(pdf), ReportPreview::Written::Done);
    const QByteArray whole = [&] {
        // This f is a local QFile that shadows the fixture only inside the lambda.
        QFile f(pdf);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The progress callback returns false at once, so the export stops and reports Cancelled.
    QCOMPARE(p->WritePdf(pdf, [](int) { return false; }), ReportPreview::Written::Cancelled);
    QFile again(pdf);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), whole);
    // Only the earlier file remains: the stopped export leaves no partial or temporary file in the
    // folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

// ---------------------------------------------------------------- the preview's window

void TestReports::windowPlace_data() {
    QTest::addColumn<QRect>("available"); // the screen's free area
    QTest::addColumn<QMargins>("frame");  // the window manager's
    QTest::addColumn<int>("step");
    QTest::addColumn<QRect>("placed"); // the window's inside
    // The window size the rows ask for before it is fitted to the screen.
    const QSize wanted(1100, 880);
    // A frame of 4 on the sides and bottom and a 30-pixel title bar.
    const QMargins deco(4, 30, 4, 4);
    // Too low for the page: as high as the screen allows, with the frame on it.
    QTest::newRow("1366x768, first")
        << QRect(0, 0, 1366, 728) << deco << 0 << QRect(4, 30, 1100, 694);
    // The expected rectangles step 32 pixels right per window. With no height to spare, the top
    // stays at 30: step 4 gives 4 + 128 = 132.
    QTest::newRow("1366x768, fifth")
        << QRect(0, 0, 1366, 728) << deco << 4 << QRect(132, 30, 1100, 694);
    // 258 pixels to spare: eight steps to the right, the ninth back at the corner.
    QTest::newRow("1366x768, tenth")
        << QRect(0, 0, 1366, 728) << deco << 9 << QRect(4, 30, 1100, 694);
    QTest::newRow("1600x1000, first")
        << QRect(0, 0, 1600, 960) << QMargins() << 0 << QRect(0, 0, 1100, 880);
    // 80 spare pixels of height allow offsets 0, 32 and 64. Step 4 comes round to 32 while x moves
    // on to 128.
    QTest::newRow("1600x1000, fifth")
        << QRect(0, 0, 1600, 960) << QMargins() << 4 << QRect(128, 32, 1100, 880);
    // Offsets are measured from the screen's own corner, so a second monitor at x 1920 places step
    // 1 at 1952.
    QTest::newRow("second monitor")
        << QRect(1920, 0, 1280, 1024) << QMargins() << 1 << QRect(1952, 32, 1100, 880);
    // A panel takes the first 64 pixels, so the frame starts at 64 and the inside at 68.
    QTest::newRow("panel on the left")
        << QRect(64, 0, 1216, 1024) << deco << 0 << QRect(68, 30, 1100, 880);
    // A screen smaller than the wanted size gets a window as large as the screen, at its corner,
    // whatever the step.
    QTest::newRow("800x600, any step")
        << QRect(0, 0, 800, 600) << QMargins() << 3 << QRect(0, 0, 800, 600);
}

// A preview opens as large as a page at its actual size, but never beyond the screen it
// opens on, however many are open.
void TestReports::windowPlace() {
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(int, step);
    QFETCH(QRect, placed);
    const QSize wanted(1100, 880);
    QCOMPARE(WindowPlace(wanted, available, frame, step), placed);
    // Forty steps in a row never push the framed window off the free area and never change its
    // size.
    for (int n = 0; n < 40; ++n) {
        const QRect r = WindowPlace(wanted, available, frame, n);
        QVERIFY2(available.contains(r.marginsAdded(frame)), qPrintable(QString::number(n)));
        QCOMPARE(r.size(), placed.size());
    }
}

void TestReports::previewsAreWindowsOfTheirOwn() {
    ReportsFixture f;
    f.seedCrops();
    f.folder.exec("UPDATE tblCrops SET Yield=40, YieldUnit='Bushels'");
    f.folder.exec("INSERT INTO tblEquip (EquipID,EquipName) VALUES ('E-1','Disc')");
    f.folder.exec("INSERT INTO tblVendors (VendorID,Supplier) VALUES ('S-1','Co-Op')");
    // A child window, to see the window commands leave the previews alone.
    f.main.findChild<QAction*>("mnuFileAddCrop")->trigger();
    QCOMPARE(f.main.Area()->subWindowList().size(), 1);
    QList<QPointer<ReportPreview>> shown;
    // Every report id from 0 up to ReportCount - 1 is opened with data to show.
    for (int r = 0; r < ReportCount; ++r) {
        auto* p = qobject_cast<ReportPreview*>(ShowReport(&f.main, static_cast<ReportId>(r)));
        QVERIFY(p);
        shown << p;
        QVERIFY(p->isWindow());
        QVERIFY(!p->parentWidget());
        QVERIFY(!p->windowIcon().isNull());
        QVERIFY(p->windowTitle().startsWith("Tillora - "));
        // The page's whole width at 100 %, as far as the screen allows; the fifth as
        // much on the screen as the first.
        const QRect room = p->screen()->availableGeometry();
        QVERIFY2(room.contains(p->frameGeometry()),
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5 on %6x%7")
                                .arg(r)
                                .arg(p->x())
                                .arg(p->y())
                                .arg(p->width())
                                .arg(p->height())
                                .arg(room.width())
                                .arg(room.height())));
        const QRect outer = p->frameGeometry();
        const QRect inner = p->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        // The window's size is its size hint, clipped to the free area less the frame just
        // measured.
        QCOMPARE(p->size(), p->sizeHint().boundedTo(room.marginsRemoved(frame).size()));
        // The hint is wider than the page at 100 %.
        QVERIFY(p->sizeHint().width() >
                qCeil(p->ReportLayout().pageWidth() * p->logicalDpiX() / 1440.0));
        FIND_CHILD(QWidget, area, p, "pageArea");
        // The page view at its opening zoom fits within the scroll area's viewport.
        QVERIFY(p->findChild<QWidget*>("pageView")->width() <=
                static_cast<QScrollArea*>(area)->viewport()->width());
    }
    QCOMPARE(f.previews(), ReportCount);
    QCOMPARE(f.main.Area()->subWindowList().size(), 1);
    // Neither the arrangements nor the window list of the Windows menu take the previews,
    // which are no child windows.
    QList<QRect> places;
    for (const auto& p : shown) {
        places << p->geometry();
    }
    // The cascade, tile and arrange commands act on child windows only, so the previews' geometry
    // must be unchanged afterwards.
    for (const char* command : {"mnuWindowsCascade", "mnuWindowsTileVertical",
                                "mnuWindowsTileHorizontal", "mnuWindowsArrange"}) {
        f.main.findChild<QAction*>(command)->trigger();
    }
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown[i]->geometry(), places[i]);
    }
    QMenu* windows = f.main.findChild<QMenu*>("mnuWindows");
    // Emitting aboutToShow fills the window list as opening the menu would.
    emit windows->aboutToShow();
    QStringList listed;
    for (QAction* a : windows->actions()) {
        // Window list entries carry the "windowList" property; separators are skipped.
        if (a->property("windowList").toBool() && !a->isSeparator()) {
            listed << a->text();
        }
    }
    // Only the child window is listed, and none of the previews.
    QCOMPARE(listed.size(), 1);
    QVERIFY2(!listed[0].contains("Report"), qPrintable(listed[0]));
    // A preview can be maximised like any window.
    shown[0]->showMaximized();
    QTRY_VERIFY(shown[0]->isMaximized());
}

void TestReports::closeKeys_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Ctrl+W") << "Ctrl+W";
    QTest::newRow("Close button") << "button";
}

void TestReports::closeKeys() {
    QFETCH(QString, how);
    ReportsFixture f;
    f.seedCrops();
    QPointer<ReportPreview> p =
        qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(p);
    QTRY_VERIFY(p->isActiveWindow());
    FIND_CHILD(QWidget, view, p, "pageView");
    // QTRY_VERIFY waits until the page view holds focus, so the keys below go to it.
    QTRY_VERIFY(view->hasFocus()); // the page holds the keys
    FIND_CHILD(QPushButton, close, p, "cmdClose");
    QCOMPARE(close->accessibleName(), QStringLiteral("Close"));
    QVERIFY2(close->toolTip().endsWith("(Esc, Ctrl+W)"), qPrintable(close->toolTip()));
    if (how == "Escape") {
        QTest::keyClick(view, Qt::Key_Escape);
    } else if (how == "Ctrl+W") {
        QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
    } else {
        close->click();
    }
    // Closing destroys the preview, which the QPointer shows by turning null.
    QTRY_VERIFY(p.isNull());
    QCOMPARE(f.previews(), 0);
    // Closing a preview leaves the main window open.
    QVERIFY(f.main.isVisible());
}

// The main window closed by its close box takes its child windows with it, but an open
// preview keeps the program running until it is closed too. The data source let go at
// shutdown takes nothing from a preview still on screen.
void TestReports::previewOutlivesTheMainWindow() {
    ReportsFixture f;
    f.seedCrops();
    f.main.findChild<QAction*>("mnuFileAddCrop")->trigger();
    QPointer<ReportPreview> p =
        qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(p);
    // The program's own event loop, as it runs after start-up: it ends when the last
    // window goes.
    bool childrenClosed = false;
    bool previewStayed = false;
    bool rowsKept = false;
    bool quitWithPreviewOpen = false;
    bool timedOut = false;
    // Records at quit time whether the preview was still visible. The program must not quit while
    // it is.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                     [&] { quitWithPreviewOpen = p && p->isVisible(); });
    // Runs once the event loop has started. The nested call lets the main window's close take
    // effect before its results are read.
    QTimer::singleShot(0, [&] {
        f.main.close();
        QTimer::singleShot(0, [&] {
            childrenClosed = f.main.Area()->subWindowList().isEmpty() && !f.main.isVisible();
            previewStayed = p && p->isVisible();
            if (!p) {
                return;
            }
            // The reports' shutdown step lets the data source go; the preview draws
            // from rows of its own.
            ::ReleaseDataReport();
            QTest::keyClick(p->findChild<QWidget*>("pageView"), Qt::Key_PageDown);
            rowsKept = texts(pageOf(*p, 0)).contains("Corn") && !p->grab().isNull();
            // Closing the last window ends the loop, so exec returns.
            p->close();
        });
    });
    // If the loop never ends, the timer quits it after 30 seconds, and timedOut fails the test.
    QTimer guard; // should the program not end, the test does
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(30000);
    QApplication::exec();
    QVERIFY(!timedOut);
    QVERIFY(childrenClosed);
    QVERIFY(previewStayed);
    QVERIFY(rowsKept);
    QVERIFY(!quitWithPreviewOpen);
}

void TestReports::pageTextForAScreenReader() {
    ReportsFixture f;
    for (int i = 0; i < 40; ++i) {
        f.folder.exec("INSERT INTO tblCrops (CropID,CropName,PlantDate) VALUES (?,?,'2026-01-01')",
                      {QStringLiteral("C-%1").arg(i), QStringLiteral("Crop %1").arg(i)});
    }
    auto* p = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(p);
    FIND_CHILD(QWidget, view, p, "pageView");
    QTRY_VERIFY(p->isActiveWindow());
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view);
    QVERIFY(page);
    // The page view's accessible name gives the page number and count.
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Report page 1 of 3"));
    // A line per row of the page, top to bottom, its texts left to right.
    QStringList lines = page->text(QAccessible::Description).split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Ann Grower"));
    QCOMPARE(lines.value(1), QStringLiteral("Crop Cost Report"));
    QCOMPARE(lines.value(2), QStringLiteral("Wednesday, December 16, 2026"));
    QCOMPARE(lines.value(3), QStringLiteral("Crop Name\tSeed\tChemicals\tFertilizer\tLabor\t"
                                            "Misc Exp\tQty\tUnits\tSeed Name / Number\tPlanted"));
    // A row line holds only the texts drawn on it, separated by tabs. Empty cells add nothing, so
    // a crop with only a name and a date gives two fields.
    QCOMPARE(lines.value(4), QStringLiteral("Crop 0\t1/1/2026"));
    QCOMPARE(lines.value(20), QStringLiteral("Crop 16\t1/1/2026"));
    // The footer is the last line: address, program and version, and page number.
    QCOMPARE(lines.last(),
             QString::fromLatin1(app::MakerUrl) + QStringLiteral("\tTillora  2.0.0\t1 of 3"));
    // The next page by key: its text follows.
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Report page 2 of 3"));
    lines = page->text(QAccessible::Description).split('\n');
    // The description follows the page, so page 2 starts with crop 17.
    QCOMPARE(lines.value(4), QStringLiteral("Crop 17\t1/1/2026"));
    QVERIFY(lines.last().endsWith("\t2 of 3"));
}

void TestReports::pagePlacement_data() {
    QTest::addColumn<QPageSize>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("report");
    QTest::newRow("landscape report on A4") << QPageSize(QPageSize::A4) << true << 0;
    QTest::newRow("portrait report on A4") << QPageSize(QPageSize::A4) << false << 1;
    QTest::newRow("portrait report on legal") << QPageSize(QPageSize::Legal) << false << 1;
    QTest::newRow("landscape report on A3") << QPageSize(QPageSize::A3) << true << 2;
    QTest::newRow("landscape report on letter") << QPageSize(QPageSize::Letter) << true << 3;
}

// On paper other than the report's, the page is as large as the paper allows and centred.
void TestReports::pagePlacement() {
    QFETCH(QPageSize, paper);
    QFETCH(bool, landscape);
    QFETCH(int, report);
    const Layout& l = LayoutOf(static_cast<ReportId>(report));
    // The paper in pixels at 1200 dpi, turned sideways for a landscape report.
    QSizeF sheet = paper.sizePixels(1200);
    if (landscape) {
        sheet.transpose();
    }
    const QRectF whole(QPointF(), sheet);
    // The report page size in twips. Only its aspect matters to the placement.
    const QRectF target = PagePlacement(whole, QSizeF(l.pageWidth(), l.pageHeight()));
    // The tolerance absorbs floating-point error at edges that touch the paper.
    QVERIFY(whole.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(target));
    // Equal margins left and right, and top and bottom: the page is centred on both axes.
    QVERIFY(qAbs(target.left() - (whole.right() - target.right())) < 1e-6);
    QVERIFY(qAbs(target.top() - (whole.bottom() - target.bottom())) < 1e-6);
    // The page is scaled without distortion.
    QVERIFY(qAbs(target.width() / target.height() - double(l.pageWidth()) / l.pageHeight()) < 1e-9);
    // It fills the paper one way.
    QVERIFY(qFuzzyCompare(target.width(), sheet.width()) ||
            qFuzzyCompare(target.height(), sheet.height()));
    // The paper's place counts: a rectangle elsewhere gives the same placement moved.
    QCOMPARE(PagePlacement(whole.translated(50, 70), QSizeF(l.pageWidth(), l.pageHeight())),
             target.translated(50, 70));
}

// The crop cost report printed on A4: the title's middle lands where the centred page puts
// it, not where a page pinned to the corner would.
void TestReports::printOnOtherPaperIsCentred() {
    // scripts/setup.sh installs poppler-utils.
    QVERIFY2(haveTool("pdftotext"), "pdftotext (poppler-utils) is not installed");
    ReportsFixture f;
    f.seedCrops();
    auto* p = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(p);
    QTemporaryDir dir;
    const QString file = dir.filePath("a4.pdf");
    f.tk.onPrint = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    };
    // Print calls the print callback, which sends A4 output to the file.
    p->Print();
    QVERIFY(QFile::exists(file));
    // Word boxes in points: the title "Ann Grower".
    const QString boxes = run("pdftotext", {"-bbox", file, "-"});
    const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">"
        "(Ann|Grower)</word>");
    // Only the first "Ann" and the first "Grower" are taken, which is the heading at the top of
    // the first page.
    double left = -1, right = -1;
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const auto w = m.next();
        if (w.captured(4) == "Ann" && left < 0) {
            left = w.captured(1).toDouble();
        } else if (w.captured(4) == "Grower" && right < 0) {
            right = w.captured(3).toDouble();
        }
    }
    QVERIFY2(left > 0 && right > left, qPrintable(boxes.left(2000)));
    // A4 in points turned landscape: about 842 by 595.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point).transposed();
    // 792 by 612 is a landscape letter page in points. Fitted by height, it scales by about 0.973
    // to roughly 770 wide, leaving about 36 points each side.
    const QRectF target = PagePlacement(QRectF(QPointF(), a4), QSizeF(792, 612));
    // More than 30 points on the left shows the page is centred, not pinned to the corner.
    QVERIFY(target.left() > 30); // centred sideways: A4 is wider and lower than letter
    // The title is centred over the report's width: 400 + 14595 / 2 twips from the edge.
    const double middle = target.left() + (400 + 14595 / 2.0) / 20 * target.width() / 792;
    // The drawn heading's centre must lie within 3 points of that position.
    QVERIFY2(qAbs((left + right) / 2 - middle) < 3,
             qPrintable(QStringLiteral("%1 %2 %3").arg(left).arg(right).arg(middle)));
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
