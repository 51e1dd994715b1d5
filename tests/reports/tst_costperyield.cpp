// The crop cost per yield unit report: its grouping read from a real database, its totals
// against the crop cost report's, its page, its guard, and its chart window and outputs.
#include "programfeatures.h"
#include "reportcheck.h"
#include "reports/costchart.h"
#include "reports/datareport.h"
#include "reports/layouts.h"
#include "reports/renderer.h"
#include "reports/reportpreview.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"

#include <QAccessible>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>

using namespace reports;

namespace {

// A planting: name, planting date (ISO text or null), seed, chemicals, fertilizer, labor,
// misc, yield, yield unit.
using Planting = QVariantList;

// Builds a row for the insert in plant(): the one cost given fills the seed column, and chemicals,
// fertilizer, labor and misc are each 0.0, so every report total but seed and all costs stays at
// zero for these plantings.
Planting planting(const QString& name, const QVariant& date, double cost, const QVariant& yield,
                  const QVariant& unit) {
    return {name, date, cost, 0.0, 0.0, 0.0, 0.0, yield, unit};
}

// The caption row printedGrid() writes first, joined by commas; grouping() compares it, and
// pageHeaderGridAndFooter() splits it back into single captions to find each one on the drawn
// page.
const QString Header = QStringLiteral("Crop Name,Season,Yield Unit,Plantings,Seed,Chemicals,"
                                      "Fertilizer,Labor,Misc Exp,All Costs,Total Yield,"
                                      "Cost per Unit");

// The amount printed beside a report footer's label.
QString total(const QStringList& lines, const QString& label) {
    // Finds the footer label among TextSink lines ("text x top width align font|text") by its left
    // of 688 and its exact text after the bar, then takes the amount from another line at left
    // 2128 on the same top.
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("text 688 ")) &&
            line.endsWith(QLatin1Char('|') + label)) {
            // The third space-separated field is the line's top, so the label and its amount are
            // matched by sharing one row.
            const QString top = line.section(QLatin1Char(' '), 2, 2);
            const QString head = QStringLiteral("text 2128 %1 ").arg(top);
            for (const QString& other : lines) {
                if (other.startsWith(head)) {
                    return other.section(QLatin1Char('|'), 1);
                }
            }
        }
    }
    // Returned when the label is not drawn, so a missing footer fails a comparison with a readable
    // value instead of matching an empty cell.
    return QStringLiteral("(none)");
}

// Each test builds its own Fixture, so every test starts on a fresh main window and a fresh store,
// and the crops counter restarts at zero.
struct Fixture : OwnerFixture {
    // Each call takes the next CropID (C-1, C-2, ...) from the counter and puts it ahead of the
    // planting's nine values, giving the ten placeholders of the insert.
    void plant(const Planting& p) {
        folder.exec("INSERT INTO tblCrops (CropID,CropName,PlantDate,SeedCost,ChemCost,FertCost,"
                    "Labor,Misc,Yield,YieldUnit) VALUES (?,?,?,?,?,?,?,?,?,?)",
                    QVariantList{QStringLiteral("C-%1").arg(++crops)} + p);
    }
    // Three crops over three seasons, for the chart and the PDF.
    void threeCropsThreeSeasons() {
        // Sweet Corn costs 200 for 400 bushels in 2023 and 300 for 400 in 2024, so its bushel
        // costs per unit are 0.5 and 0.75, as chartSeries() expects.
        plant(planting("Sweet Corn", "2023-05-01", 200, 400.0, "Bushels"));
        plant(planting("Sweet Corn", "2024-05-02", 300, 400.0, "Bushels"));
        // The 2025 corn is split: 90 for 300 pounds gives 0.3 per pound, and the next planting has
        // neither yield nor unit, so it reaches the report as a no-yield row but adds no value to
        // any chart series.
        plant(planting("Sweet Corn", "2025-05-03", 90, 300.0, "Pounds"));
        plant(planting("Sweet Corn", "2025-05-04", 50, QVariant(), QVariant()));
        // Bush Beans cost 40/80, 60/60 and 45/90, giving 0.5, 1.0 and 0.5 per pound over the three
        // seasons.
        plant(planting("Bush Beans", "2023-06-01", 40, 80.0, "Pounds"));
        plant(planting("Bush Beans", "2024-06-01", 60, 60.0, "Pounds"));
        plant(planting("Bush Beans", "2025-06-01", 45, 90.0, "Pounds"));
        // Squash gives 30/12 = 2.5, 0/10 = 0.0 and 36/8 = 4.5 per crate; the free 2024 crop checks
        // that a zero cost is still charted as a value and not as no yield. The ten seed costs add
        // up to 851, the Total Seed the PDF test looks for.
        plant(planting("Squash", "2023-05-20", 30, 12.0, "Crates"));
        plant(planting("Squash", "2024-05-20", 0, 10.0, "Crates"));
        plant(planting("Squash", "2025-05-20", 36, 8.0, "Crates"));
    }
    // ShowReport returns a widget; the cast yields null when no preview was made, which every
    // caller checks with QVERIFY.
    ReportPreview* open() {
        return qobject_cast<ReportPreview*>(ShowReport(&main, ReportId::CropCostPerYield));
    }
    // The chart window on screen, a window of its own.
    CostChart* chartWindow() {
        // The chart is looked for among top-level widgets only, so finding it here also shows it
        // is not an MDI child of the main window.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* chart = qobject_cast<CostChart*>(w); chart && chart->isVisible()) {
                return chart;
            }
        }
        return nullptr;
    }
    // The counter that numbers CropIDs in plant().
    int crops = 0;
};

// A case of a data table for each engine: the report's one statement must group alike on
// the file and on a PostgreSQL server (scripts/test.sh runs one for the tests).
void both(const char* name, const QList<Planting>& plantings, const QStringList& rows) {
    // Adds two rows per case, SQLite first, with the engine named in the row so a failure says
    // which engine grouped differently.
    for (bool server : {false, true}) {
        QTest::newRow(qPrintable(
            QStringLiteral("%1, %2").arg(server ? "PostgreSQL" : "SQLite", QLatin1String(name))))
            << server << plantings << rows;
    }
}

// Makes the next fixtures use the engine of the case; false (and the case is skipped) for
// PostgreSQL without a test server.
bool useEngine(bool server) {
    // An empty server URL means no test server, and the caller skips the row instead of failing
    // it.
    if (server && TempAppFolder::ServerUrl().isEmpty()) {
        return false;
    }
    // The engine is a setting that outlasts this call; it is set before the Fixture is built so
    // that fixture's store uses it, and cleanup() sets SQLite back after each test.
    TempAppFolder::UseEngine(server ? TempAppFolder::Engine::PostgreSQL
                                    : TempAppFolder::Engine::SQLite);
    return true;
}

} // namespace

// Each _data slot feeds the slot of the same name without the suffix; the other slots run once and
// use SQLite, the engine cleanup() leaves in place.
class TestCostPerYield : public QObject {
    Q_OBJECT
  private slots:
    // The expected texts (dollar sign, thousands comma, decimal point) are US English, so the
    // default locale is fixed once before any test formats a value.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs after every test function, so a PostgreSQL row never leaves the next test on the
    // server.
    void cleanup() { TempAppFolder::UseEngine(TempAppFolder::Engine::SQLite); }

    void grouping_data();
    void grouping();
    void totalsEqualTheCropCostReport_data();
    void totalsEqualTheCropCostReport();
    void fractionsOfACentGiveOneTotal_data();
    void fractionsOfACentGiveOneTotal();
    void pageHeaderGridAndFooter();
    void guardAndMenu();
    void cropsWithoutAnyYield();

    void chartSeries();
    void chartWindowFromThePreview();
    void chartInWordsAndClosed();
    void pdfHoldsTheReportAndTheChart();
};

// ---------------------------------------------------------------- the rows

void TestCostPerYield::grouping_data() {
    // The columns hold the engine flag, the plantings to insert, and the expected data lines,
    // which sit between the caption line and the empty last line.
    QTest::addColumn<bool>("server");
    QTest::addColumn<QList<Planting>>("plantings");
    QTest::addColumn<QStringList>("rows"); // as the CSV export writes them
    const QVariant none;
    // Costs 10 + 30 + 4 = 44 over yields 20 + 20 + 40 = 80 give $0.55; the row shows the name
    // spelled "Sweet corn" and the unit spelled "Bushels", as in the first planting.
    both("case and outer blanks are one crop and one unit",
         QList<Planting>{planting("Sweet corn", "2025-04-01", 10, 20.0, "Bushels"),
                         planting("  Sweet Corn ", "2025-05-01", 30, 20.0, " bushels "),
                         planting("SWEET CORN", "2025-06-01", 4, 40.0, "BUSHELS")},
         QStringList{"Sweet corn,2025,Bushels,3,$44.00,$0.00,$0.00,$0.00,$0.00,$44.00,80,$0.55"});
    // A double blank inside the name is kept, so two crops result; "Sweet  Corn" comes first
    // because its blank sorts before the "C" of the other.
    both("inner blanks make another crop",
         QList<Planting>{planting("Sweet Corn", "2025-04-01", 10, 10.0, "Bushels"),
                         planting("Sweet  Corn", "2025-04-01", 10, 10.0, "Bushels")},
         QStringList{"Sweet  Corn,2025,Bushels,1,$10.00,$0.00,$0.00,$0.00,$0.00,$10.00,10,$1.00",
                     "Sweet Corn,2025,Bushels,1,$10.00,$0.00,$0.00,$0.00,$0.00,$10.00,10,$1.00"});
    // 2024 gathers the 2024-12-31 planting and the one stored with a time of day: 20 + 10 = 30
    // over 20 is $1.50; 2025 is 30/10 = $3.00; the undated planting makes a row with an empty
    // season, printed last.
    both("each season its row, in order, an undated planting last",
         QList<Planting>{planting("Squash", "2025-04-01", 30, 10.0, "Crates"),
                         planting("Squash", none, 5, 1.0, "Crates"),
                         planting("Squash", "2024-12-31", 20, 10.0, "Crates"),
                         planting("Squash", "2024-01-01 08:30:00", 10, 10.0, "Crates")},
         QStringList{"Squash,2024,Crates,2,$30.00,$0.00,$0.00,$0.00,$0.00,$30.00,20,$1.50",
                     "Squash,2025,Crates,1,$30.00,$0.00,$0.00,$0.00,$0.00,$30.00,10,$3.00",
                     "Squash,,Crates,1,$5.00,$0.00,$0.00,$0.00,$0.00,$5.00,1,$5.00"});
    // Corn's bushels add to 110 over 25 = $4.40, and its pounds stay apart at 50/500 = $0.10; that
    // row shows "Pounds", the spelling Beans used, not Corn's own "pounds ".
    both("units never mixed; a unit shows its first spelling",
         QList<Planting>{planting("Beans", "2025-04-01", 12, 3.0, "Pounds"),
                         planting("Corn", "2025-04-01", 100, 20.0, "Bushels"),
                         planting("Corn", "2025-04-02", 50, 500.0, "pounds "),
                         planting("Corn", "2025-04-03", 10, 5.0, "Bushels")},
         QStringList{"Beans,2025,Pounds,1,$12.00,$0.00,$0.00,$0.00,$0.00,$12.00,3,$4.00",
                     "Corn,2025,Bushels,2,$110.00,$0.00,$0.00,$0.00,$0.00,$110.00,25,$4.40",
                     "Corn,2025,Pounds,1,$50.00,$0.00,$0.00,$0.00,$0.00,$50.00,500,$0.10"});
    // A missing yield and a yield of 0 both count as no yield, whatever the unit: 2025 joins 7 + 3
    // = $10.00 over two plantings, 2024 keeps its $1.00, and both print blank yield and cost per
    // unit after the 2025 Bushels row.
    both("no yield: none and 0 make one line per crop and season, after the units",
         QList<Planting>{planting("Corn", "2025-04-01", 7, none, none),
                         planting("Corn", "2025-04-02", 100, 20.0, "Bushels"),
                         planting("Corn", "2025-04-03", 3, 0.0, "Bushels"),
                         planting("Corn", "2024-04-03", 1, 0.0, "")},
         QStringList{"Corn,2024,no yield recorded,1,$1.00,$0.00,$0.00,$0.00,$0.00,$1.00,,",
                     "Corn,2025,Bushels,1,$100.00,$0.00,$0.00,$0.00,$0.00,$100.00,20,$5.00",
                     "Corn,2025,no yield recorded,2,$10.00,$0.00,$0.00,$0.00,$0.00,$10.00,,"});
    // 0.1 + 0.2 must print as 0.3 and give 3 / 0.3 = $10.00, not a value from the binary sum's
    // trailing digits.
    both("yields summed without binary noise",
         QList<Planting>{planting("Peas", "2025-04-01", 3, 0.1, "Pounds"),
                         planting("Peas", "2025-04-01", 0, 0.2, "Pounds")},
         QStringList{"Peas,2025,Pounds,2,$3.00,$0.00,$0.00,$0.00,$0.00,$3.00,0.3,$10.00"});
    // A yield below 1 must divide, not truncate: 10 / 0.5 = $20.00.
    both("a yield of 0.5", QList<Planting>{planting("Saffron", "2025-09-01", 10, 0.5, "Ounces")},
         QStringList{"Saffron,2025,Ounces,1,$10.00,$0.00,$0.00,$0.00,$0.00,$10.00,0.5,$20.00"});
    // A zero cost with a yield prints $0.00 per unit, not a blank as for a missing yield.
    both(
        "a cost of 0",
        QList<Planting>{planting("Volunteer Squash", "2025-09-01", 0, 12.0, "Crates")},
        QStringList{"Volunteer Squash,2025,Crates,1,$0.00,$0.00,$0.00,$0.00,$0.00,$0.00,12,$0.00"});
    // Null costs count as 0 and misc 0.5 - 0.5 cancels: 1 + 20 + 300 + 4000 + 0 = 4321 over yield
    // 20 gives $216.05; amounts with a thousands comma are quoted by printedGrid().
    both("every cost column in its place, empty costs as 0",
         QList<Planting>{{"Kale", "2025-03-01", 1.0, 20.0, 300.0, 4000.0, 0.5, 10.0, "Bunches"},
                         {"Kale", "2025-03-02", none, none, none, none, -0.5, 10.0, "Bunches"}},
         QStringList{"Kale,2025,Bunches,2,$1.00,$20.00,$300.00,\"$4,000.00\",$0.00,"
                     "\"$4,321.00\",20,$216.05"});
}

// Each row fills a fresh store on the row's engine, opens the report and compares its grid as
// text; the header and the empty last line are taken off first, so the rest must equal the
// expected rows exactly and in order.
void TestCostPerYield::grouping() {
    QFETCH(bool, server);
    QFETCH(QList<Planting>, plantings);
    QFETCH(QStringList, rows);
    // Must run before the Fixture is built, since the fixture's store is made on the engine chosen
    // here.
    if (!useEngine(server)) {
        QSKIP("TILLORA_TEST_PG is not set: no PostgreSQL server to test against "
              "(scripts/test.sh starts one)");
    }
    Fixture f;
    for (const Planting& p : plantings) {
        f.plant(p);
    }
    ReportPreview* p = f.open();
    QVERIFY(p);
    QStringList grid = printedGrid(*p);
    QCOMPARE(grid.takeFirst(), Header);
    QCOMPARE(grid.takeLast(), QString());
    QCOMPARE(grid, rows);
}

// The same plantings in both reports: every total of the cost columns is the same, and
// the counts of plantings add up to the crop cost report's rows.
// Amounts stored with fractions of a cent: both reports round each planting's amount to
// the cent as printed and add those, so they agree (two plantings of $10.125 make $20.26 in
// both, where grouping first once gave $20.25 in one of them).
void TestCostPerYield::fractionsOfACentGiveOneTotal_data() {
    // Each row states the engine, the amount stored on each planting, how many plantings, and the
    // Total Seed both reports must print.
    QTest::addColumn<bool>("server");
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("plantings");
    QTest::addColumn<QString>("expected");
    // Each 10.125 prints as $10.13, so two give $20.26; each 0.005 prints as $0.01, three give
    // $0.03; each -1.125 prints as -1.13, two give -2.26, shown in parentheses.
    QTest::newRow("SQLite, 2 x 10.125") << false << 10.125 << 2 << "$20.26";
    QTest::newRow("SQLite, 3 x 0.005") << false << 0.005 << 3 << "$0.03";
    QTest::newRow("SQLite, 2 x -1.125") << false << -1.125 << 2 << "($2.26)";
    QTest::newRow("PostgreSQL, 2 x 10.125") << true << 10.125 << 2 << "$20.26";
    QTest::newRow("PostgreSQL, 3 x 0.005") << true << 0.005 << 3 << "$0.03";
    QTest::newRow("PostgreSQL, 2 x -1.125") << true << -1.125 << 2 << "($2.26)";
}

// The same plantings feed the crop cost report and this one, and the Total Seed on each report's
// last page must match the printed sum.
void TestCostPerYield::fractionsOfACentGiveOneTotal() {
    QFETCH(bool, server);
    QFETCH(double, amount);
    QFETCH(int, plantings);
    QFETCH(QString, expected);
    if (!useEngine(server)) {
        QSKIP("TILLORA_TEST_PG is not set: no PostgreSQL server to test against "
              "(scripts/test.sh starts one)");
    }
    Fixture f;
    for (int i = 0; i < plantings; ++i) {
        f.plant(planting("Corn", "2025-05-01", amount, 10.0, "Bushels"));
    }
    auto* cost = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(cost);
    ReportPreview* p = f.open();
    QVERIFY(p);
    // The report footer with its totals is on the last page, so that page is drawn; Pages() - 1
    // because pageOf counts from 0.
    QCOMPARE(total(pageOf(*cost, cost->Pages() - 1), QStringLiteral("Total Seed")), expected);
    QCOMPARE(total(pageOf(*p, p->Pages() - 1), QStringLiteral("Total Seed")), expected);
}

// One row per engine; totalsEqualTheCropCostReport() skips the server row when no server is set.
void TestCostPerYield::totalsEqualTheCropCostReport_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestCostPerYield::totalsEqualTheCropCostReport() {
    QFETCH(bool, server);
    if (!useEngine(server)) {
        QSKIP("TILLORA_TEST_PG is not set: no PostgreSQL server to test against "
              "(scripts/test.sh starts one)");
    }
    // 40 plantings mixing name case and blanks, four seasons, negative, zero and fractional costs,
    // and units that are empty or trailed by a blank, so grouping can split rows many ways while
    // the totals must stay unchanged.
    Fixture f;
    const double amounts[] = {0.1, 0.2, 19.99, 1234.56, -12.0, 0.0, 7.05, 100000.01};
    const char* names[] = {"Corn", "corn ", "Beans", " BEANS", "Squash"};
    const char* units[] = {"Bushels", "pounds", "", "Bushels "};
    for (int i = 0; i < 40; ++i) {
        // Every third planting (i = 0, 3, 6, ...) has yield 0.0 and so counts as no yield; the
        // five cost columns take amounts 0, 1, 2, 3 and 5 places along the list.
        f.plant({names[i % 5], QStringLiteral("%1-05-01").arg(2022 + i % 4), amounts[i % 8],
                 amounts[(i + 1) % 8], amounts[(i + 2) % 8], amounts[(i + 3) % 8],
                 amounts[(i + 5) % 8], i % 3 ? QVariant(i * 1.5) : QVariant(0.0), units[i % 4]});
    }
    auto* cost = qobject_cast<ReportPreview*>(ShowReport(&f.main, ReportId::CropCost));
    QVERIFY(cost);
    const QStringList costFooter = pageOf(*cost, cost->Pages() - 1);
    ReportPreview* p = f.open();
    QVERIFY(p);
    const QStringList ours = pageOf(*p, p->Pages() - 1);
    qint64 all = 0;
    const int columns[] = {0, 1, 2, 3, 4};
    const char* labels[] = {"Total Seed", "Total Chemicals", "Total Fertilizer", "Total Labor",
                            "Total Misc. Exp."};
    const char* fields[] = {"SeedCost", "ChemCost", "FertCost", "Labor", "Misc"};
    for (int c : columns) {
        const QString label = QString::fromLatin1(labels[c]);
        // Guards the comparison below: if the label were missing from both footers, both would
        // give "(none)" and compare equal.
        QVERIFY2(total(costFooter, label) != "(none)", labels[c]);
        QCOMPARE(total(ours, label), total(costFooter, label));
        // The crop cost report's columns are added as whole cents, so the All Costs expected here
        // carries no floating-point noise from adding doubles.
        all += cost->Rows().SumCents(cost->Rows().Column(QString::fromLatin1(fields[c])));
    }
    QCOMPARE(total(ours, QStringLiteral("All Costs")), ValueFormat::Currency(all));
    // Each row's all costs is the sum of its five columns as printed.
    const ReportRows& rows = p->Rows();
    // Each row's cents are added from the five cost values, each rounded by Cents(), and must
    // equal its own All Costs rounded the same way.
    for (int r = 0; r < rows.Count(); ++r) {
        qint64 sum = 0;
        for (const char* field : fields) {
            sum += Cents(rows.Value(r, rows.Column(QString::fromLatin1(field))).toDouble());
        }
        QCOMPARE(Cents(rows.Value(r, rows.Column("AllCosts")).toDouble()), sum);
    }
    double plantings = 0;
    // Each planting must land in exactly one row, so the per-row counts add up to the 40 plantings
    // inserted.
    for (int r = 0; r < rows.Count(); ++r) {
        plantings += rows.Value(r, rows.Column("Plantings")).toDouble();
    }
    QCOMPARE(plantings, 40.0);
}

void TestCostPerYield::pageHeaderGridAndFooter() {
    // One planting with no yield and no unit makes a single no-yield row, so the first page holds
    // the header, the caption row, that row and the footer.
    Fixture f;
    f.plant(planting("Sweet Corn", "2025-04-01", 10, QVariant(), QVariant()));
    ReportPreview* p = f.open();
    QVERIFY(p);
    QCOMPARE(p->windowTitle(), QStringLiteral("Tillora - Crop Cost per Yield Unit Report"));
    QVERIFY(!p->windowIcon().isNull());
    QVERIFY(p->ReportLayout().landscape);
    const QStringList lines = pageOf(*p, 0);
    // TextSink lines read "text left top width align font|text"; the owner set by OwnerFixture is
    // centred in bold at the top.
    QVERIFY(lines.contains("text 400 500 14595 centre bold 14.25|Ann Grower"));
    QVERIFY(lines.contains("text 400 1076 14595 centre bold 12|Crop Cost per Yield Unit Report"));
    QVERIFY(!p->Context().date.isEmpty());
    // The print date is shown somewhere on the page, whatever its position.
    QVERIFY(texts(lines).contains(p->Context().date));
    // Every caption whole, bold italic, on the caption row; the grid closes at its right.
    const QStringList captions = Header.split(QLatin1Char(','));
    const Layout& l = p->ReportLayout();
    QCOMPARE(l.columns.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        // Each caption must sit on the caption row at its column's own left and width, shifted by
        // the 400 the page adds to every column left.
        const QString expected = QStringLiteral("text %1 1796 %2 centre bold italic 8.25|%3")
                                     .arg(400 + l.columns[i].captionLeft)
                                     .arg(l.columns[i].captionWidth)
                                     .arg(captions[i]);
        QVERIFY2(lines.contains(expected), qPrintable(expected));
    }
    // The last column's right edge must fit within the layout width, and a vertical line is drawn
    // there to close the grid.
    const int right = l.columns.last().captionLeft + l.columns.last().captionWidth;
    QVERIFY(right <= l.width);
    QVERIFY(lines.contains(QStringLiteral("line %1 2096 %1 2600").arg(400 + right)));
    // The no-yield line's text fits its column uncut; the yield and cost per unit are blank.
    QVERIFY(lines.contains("text 3640 2240 1476 left 8.25|no yield recorded"));
    // No text may be drawn at lefts 12208 or 13216 on the row's top, which is where the test's own
    // comment places the yield and cost per unit cells.
    QCOMPARE(lines.filter(QRegularExpression("^text 1(2208|3216) 2240 ")).size(), 0);
    // The footer of every crop report: address, product and page numbers, totals.
    QVERIFY(lines.contains("text 400 10949 14595 centre 8.25|Tillora  2.0.0"));
    // The page count reads "1 of 1" because the single row fits one page.
    QVERIFY(lines.contains("text 12691 10949 2160 right 8.25|1 of 1"));
    // With one $10 planting, seed and all costs both total $10.00.
    QCOMPARE(total(lines, "Total Seed"), QStringLiteral("$10.00"));
    QCOMPARE(total(lines, "All Costs"), QStringLiteral("$10.00"));
    // Six footer rows of 288 after the row: the report footer is 1869 high.
    QCOMPARE(p->Paging().ReportFooterTop(), 500 + 1596 + 504);
}

// The menu item first meets an empty store and must show exactly one exclamation box with the
// app's title and no preview; once a planting exists it opens the preview with no box.
void TestCostPerYield::guardAndMenu() {
    Fixture f;
    // Queues an Ok for the message box the guard shows, so the test does not block on it.
    f.tk.answer(Answer::Ok);
    QAction* item = f.main.findChild<QAction*>("mnuReportsCostPerYield");
    QVERIFY(item);
    item->trigger();
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("No Crop Records Were Found! "));
    QCOMPARE(boxes[0].icon, Icon::Exclamation);
    QCOMPARE(boxes[0].title, QStringLiteral("Tillora"));
    QVERIFY(openPreviews().isEmpty());

    f.plant(planting("Corn", "2025-04-01", 1, 2.0, "Bushels"));
    item->trigger();
    auto* first = previewNamed("rptCropCostPerYield");
    QVERIFY(first);
    QVERIFY(f.tk.shown().isEmpty());
    // Asked again, the preview and its chart window give way to one of this moment.
    first->findChild<QPushButton*>("cmdChart")->click();
    QPointer<CostChart> chart = f.chartWindow();
    QVERIFY(chart);
    // The QPointers turn null once their widgets are deleted; QTRY_ keeps processing events while
    // it waits, so a deferred deletion has time to run.
    QPointer<ReportPreview> old(first);
    f.plant(planting("Beans", "2025-04-01", 1, 2.0, "Bushels"));
    item->trigger();
    QTRY_VERIFY(old.isNull());
    QTRY_VERIFY(chart.isNull());
    auto* second = previewNamed("rptCropCostPerYield");
    QVERIFY(second);
    // The new preview reads the store again, so the Beans planting added in between gives two
    // rows.
    QCOMPARE(second->Rows().Count(), 2);
    QCOMPARE(openPreviews().size(), 1);
    QVERIFY(!f.chartWindow());
}

// Without any yield the report still shows every cost; the chart has nothing to draw and
// the PDF holds the report alone.
void TestCostPerYield::cropsWithoutAnyYield() {
    // A yield of 0 gives one no-yield row, so the report has its cost but no crop has a cost per
    // unit to chart.
    Fixture f;
    f.plant(planting("Corn", "2025-04-01", 5, 0.0, "Bushels"));
    ReportPreview* p = f.open();
    QVERIFY(p);
    QCOMPARE(p->Rows().Count(), 1);
    FIND_CHILD(QPushButton, chart, p, "cmdChart");
    chart->click();
    CostChart* window = f.chartWindow();
    QVERIFY(window);
    FIND_CHILD(QComboBox, crops, window, "cboCrop");
    // No crop is offered in the combo box, and the chart's title says there is nothing to draw.
    QCOMPARE(crops->count(), 0);
    QCOMPARE(window->Chart()->title(), QStringLiteral("No crop has a yield recorded"));
    QTemporaryDir dir;
    QCOMPARE(p->WritePdf(dir.filePath("report.pdf")), ReportPreview::Written::Done);
    // pdfinfo reports one page: the report alone, with no chart page added.
    QVERIFY(run("pdfinfo", {dir.filePath("report.pdf")})
                .contains(QRegularExpression("Pages:\\s+1\\n")));
}

// ---------------------------------------------------------------- the chart

void TestCostPerYield::chartSeries() {
    // ChartCrops and ChartData are read from the report's rows, the same data the window and the
    // PDF use.
    Fixture f;
    f.threeCropsThreeSeasons();
    ReportPreview* p = f.open();
    QVERIFY(p);
    // Crops with a cost per unit, in the report's order.
    QCOMPARE(ChartCrops(p->Rows()), (QStringList{"Bush Beans", "Squash", "Sweet Corn"}));

    const CostChartData corn = ChartData(p->Rows(), "Sweet Corn");
    QCOMPARE(corn.crop, QStringLiteral("Sweet Corn"));
    QCOMPARE(corn.seasons, (QStringList{"2023", "2024", "2025"}));
    // One series per unit; a season with no value in that unit holds nullopt, so Bushels has no
    // 2025 and Pounds only 2025 (90/300 = 0.3).
    QCOMPARE(corn.series.size(), 2);
    QCOMPARE(corn.series[0].unit, QStringLiteral("Bushels"));
    QCOMPARE(corn.series[0].values, (QVector<std::optional<double>>{0.5, 0.75, std::nullopt}));
    QCOMPARE(corn.series[1].unit, QStringLiteral("Pounds"));
    QCOMPARE(corn.series[1].values,
             (QVector<std::optional<double>>{std::nullopt, std::nullopt, 0.3}));
    const CostChartData squash = ChartData(p->Rows(), "Squash");
    QCOMPARE(squash.series.size(), 1);
    // The free 2024 squash gives 0.0, a real value, not nullopt.
    QCOMPARE(squash.series[0].values, (QVector<std::optional<double>>{2.5, 0.0, 4.5}));

    // The chart drawn from it: a bar set per unit, seasons along the bottom, titled axes.
    std::unique_ptr<QChart> chart(MakeChart(corn));
    QCOMPARE(chart->title(), QStringLiteral("Sweet Corn: cost per yield unit by season"));
    QCOMPARE(chart->series().size(), 1);
    // All units go into one QBarSeries as separate bar sets, so bars of a season stand side by
    // side.
    auto* bars = qobject_cast<QBarSeries*>(chart->series()[0]);
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets()[0]->label(), QStringLiteral("Bushels"));
    QCOMPARE(bars->barSets()[0]->at(1), 0.75);
    QCOMPARE(bars->barSets()[1]->label(), QStringLiteral("Pounds"));
    QCOMPARE(bars->barSets()[1]->at(2), 0.3);
    auto* seasons = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(seasons);
    QCOMPARE(seasons->categories(), corn.seasons);
    QCOMPARE(seasons->titleText(), QStringLiteral("Season (year planted)"));
    auto* cost = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(cost);
    QCOMPARE(cost->titleText(), QStringLiteral("Cost per yield unit"));
    // The value axis must reach from zero up to at least the highest bar, 0.75.
    QVERIFY(cost->min() <= 0 && cost->max() >= 0.75);

    // Values on hover, in the window.
    FIND_CHILD(QPushButton, button, p, "cmdChart");
    button->click();
    CostChart* window = f.chartWindow();
    QVERIFY(window);
    window->ShowCrop("Sweet Corn");
    auto* shown = qobject_cast<QBarSeries*>(window->Chart()->series().value(0));
    QVERIFY(shown);
    // Emitting hovered by hand drives the window's tooltip: index 1 of the Bushels set is 2024 at
    // $0.75.
    emit shown->hovered(true, 1, shown->barSets()[0]);
    QCOMPARE(QToolTip::text(), QStringLiteral("Sweet Corn, 2024, Bushels: $0.75 per unit"));
    // Index 0 of the Pounds set is 2023, which has no value, so the tooltip says so instead of a
    // price.
    emit shown->hovered(true, 0, shown->barSets()[1]);
    QCOMPARE(QToolTip::text(), QStringLiteral("Sweet Corn, 2023, Pounds: no yield in this unit"));
    emit shown->hovered(false, 0, shown->barSets()[1]);
    // Leaving the bar hides the tooltip; QTRY waits because the tooltip may close after a delay.
    QTRY_VERIFY(QToolTip::text().isEmpty());
}

void TestCostPerYield::chartWindowFromThePreview() {
    Fixture f;
    f.threeCropsThreeSeasons();
    ReportPreview* p = f.open();
    QVERIFY(p);
    FIND_CHILD(QPushButton, button, p, "cmdChart");
    // The button's text, accessible name, shortcut shown in its tooltip and tab focus are checked
    // before it is used by key.
    QCOMPARE(button->text(), QStringLiteral("Chart..."));
    QCOMPARE(button->accessibleName(), QStringLiteral("Chart"));
    QVERIFY2(button->toolTip().endsWith("(Ctrl+T)"), qPrintable(button->toolTip()));
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
    // Ctrl+T only reaches the preview's shortcut once the preview is the active window.
    QTRY_VERIFY(p->isActiveWindow());
    QTest::keyClick(p->findChild<QWidget*>("pageArea"), Qt::Key_T, Qt::ControlModifier);
    CostChart* window = f.chartWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Tillora - Crop Cost per Yield Unit Chart"));
    // A window of its own, with the icon, on the screen.
    QVERIFY(window->isWindow());
    QVERIFY(!window->windowIcon().isNull());
    // The whole frame, title bar included, must fit in the screen's available area.
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    QTRY_VERIFY(window->isActiveWindow());
    // The button again brings the same window forward.
    p->activateWindow();
    QTRY_VERIFY(p->isActiveWindow());
    button->click();
    QTRY_VERIFY(window->isActiveWindow());
    QCOMPARE(f.chartWindow(), window);
    QVERIFY(f.main.Area()->subWindowList().isEmpty());

    // The crop is chosen in the combo box, by keys.
    FIND_CHILD(QComboBox, crops, window, "cboCrop");
    QCOMPARE(crops->accessibleName(), QStringLiteral("Crop"));
    QCOMPARE(crops->count(), 3);
    // The first crop is shown by default: Bush Beans, with 0.5, 1.0 and 0.5 per pound.
    QCOMPARE(window->Crop(), QStringLiteral("Bush Beans"));
    QCOMPARE(window->Data().series.value(0).values,
             (QVector<std::optional<double>>{0.5, 1.0, 0.5}));
    crops->setFocus();
    // With focus on the combo box, Down moves to the next crop, and the chart follows it.
    QTest::keyClick(crops, Qt::Key_Down);
    QCOMPARE(window->Crop(), QStringLiteral("Squash"));
    QCOMPARE(window->Chart()->title(), QStringLiteral("Squash: cost per yield unit by season"));

    // Export to PNG through the file dialog; a picture of the chart, not a blank.
    QTemporaryDir dir;
    const QString file = dir.filePath("squash.png");
    // Queued answer for the save dialog; fileRequests records each dialog asked for, with its
    // suggested name.
    f.tk.fileAnswers << file;
    QTest::keyClick(crops, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(f.tk.fileRequests.size(), 1);
    QVERIFY(f.tk.fileRequests[0].suggested.endsWith("Squash cost per yield unit.png"));
    QImage png(file);
    // The PNG is written at 1200 by 800 whatever the window's size.
    QCOMPARE(png.size(), QSize(1200, 800));
    int inked = 0;
    // Every fourth pixel each way is read, 300 by 200 samples, and more than 500 must be other
    // than white.
    for (int y = 0; y < png.height(); y += 4) {
        for (int x = 0; x < png.width(); x += 4) {
            inked += png.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    QVERIFY2(inked > 500, qPrintable(QString::number(inked)));
    // A folder that does not exist: said, nothing written.
    const QString missing = dir.filePath("no/such/folder/chart.png");
    f.tk.fileAnswers << missing;
    // Queues Ok for the error box the failed export shows.
    f.tk.answer(Answer::Ok);
    FIND_CHILD(QPushButton, export_, window, "cmdExportPng");
    QVERIFY(export_->toolTip().endsWith("(Ctrl+E)"));
    export_->click();
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.contains(missing));
    QVERIFY(!QFile::exists(missing));
}

// To a screen reader the chart is its series and their values; Escape closes the chart and
// leaves the preview.
void TestCostPerYield::chartInWordsAndClosed() {
    // The chart's accessible interface is read from the chart view, so a screen reader gets the
    // title and every unit's values as text, with "no yield" where a season has none.
    Fixture f;
    f.threeCropsThreeSeasons();
    ReportPreview* p = f.open();
    QVERIFY(p);
    p->findChild<QPushButton*>("cmdChart")->click();
    QPointer<CostChart> window = f.chartWindow();
    QVERIFY(window);
    FIND_CHILD(QWidget, view, window.data(), "chartView");
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(view);
    QVERIFY(chart);
    QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Chart"));
    QCOMPARE(chart->text(QAccessible::Description),
             QStringLiteral("Bush Beans: cost per yield unit by season.\n"
                            "Pounds: 2023 $0.50; 2024 $1.00; 2025 $0.50."));
    window->ShowCrop("Sweet Corn");
    QCOMPARE(chart->text(QAccessible::Description),
             QStringLiteral("Sweet Corn: cost per yield unit by season.\n"
                            "Bushels: 2023 $0.50; 2024 $0.75; 2025 no yield.\n"
                            "Pounds: 2023 no yield; 2024 no yield; 2025 $0.30."));
    // With empty data the text says there is no yield at all, ending in a full stop.
    QCOMPARE(ChartText({}), QStringLiteral("No crop has a yield recorded."));

    FIND_CHILD(QPushButton, close, window.data(), "cmdClose");
    QTRY_VERIFY(window->isActiveWindow());
    // Escape is sent to the combo box, the child that has focus; the window must close and be
    // deleted while the preview stays open.
    QTest::keyClick(window->findChild<QWidget*>("cboCrop"), Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());
    QVERIFY(p->isVisible());
    // Opened again, Ctrl+W closes it as well.
    p->findChild<QPushButton*>("cmdChart")->click();
    // A fresh chart window is found, since the first one is gone.
    window = f.chartWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(window->findChild<QWidget*>("cboCrop"), Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(window.isNull());
}

void TestCostPerYield::pdfHoldsTheReportAndTheChart() {
    // scripts/setup.sh installs poppler-utils.
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "pdftotext (poppler-utils) is not installed");
    Fixture f;
    f.threeCropsThreeSeasons();
    ReportPreview* p = f.open();
    QVERIFY(p);
    QTemporaryDir dir;
    // Without the chart window, the chart of the first crop; with it, of the chosen one.
    QCOMPARE(p->WritePdf(dir.filePath("first.pdf")), ReportPreview::Written::Done);
    QVERIFY(run("pdftotext", {dir.filePath("first.pdf"), "-"})
                .contains("Bush Beans: cost per yield unit by season"));
    p->findChild<QPushButton*>("cmdChart")->click();
    QVERIFY(f.chartWindow());
    // Once the chart window shows Sweet Corn, the next PDF must chart that crop instead.
    f.chartWindow()->ShowCrop("Sweet Corn");
    // The chart window also answers Ctrl+E, so focus is put back inside the preview first, and
    // QTRY waits for it to arrive.
    p->activateWindow();
    p->setFocus();
    QTRY_VERIFY(p->isAncestorOf(QApplication::focusWidget()));
    const QString file = dir.filePath("cost per yield.pdf");
    f.tk.fileAnswers << file;
    QTest::keyClick(p, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(f.tk.fileRequests.size(), 1);
    QVERIFY(f.tk.fileRequests[0].suggested.endsWith("Crop Cost per Yield Unit Report.pdf"));
    // Two pages: the report page and the chart page after it.
    QVERIFY(run("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+2\\n")));
    // -layout keeps the text in reading order; each expected piece is searched after the one
    // before it, so the report's header, captions, rows, totals, footer and the chart's texts must
    // come in that order.
    const QString text = run("pdftotext", {"-layout", file, "-"});
    const QStringList inOrder = {"Ann Grower",
                                 "Crop Cost per Yield Unit Report",
                                 "Crop Name",
                                 "Season",
                                 "Yield Unit",
                                 "Plantings",
                                 "All Costs",
                                 "Total Yield",
                                 "Cost per Unit",
                                 "Bush Beans",
                                 "2023",
                                 "Pounds",
                                 "$40.00",
                                 "80",
                                 "$0.50",
                                 "Sweet Corn",
                                 "2025",
                                 "no yield recorded",
                                 "$50.00",
                                 "Total Seed",
                                 "$851.00",
                                 "All Costs",
                                 "$851.00",
                                 "Tillora",
                                 "1 of 1",
                                 "Sweet Corn: cost per yield unit by season",
                                 "Cost per yield unit",
                                 "2023",
                                 "2024",
                                 "2025",
                                 "Season (year planted)",
                                 "Bushels",
                                 "Pounds"};
    // The search start moves past each match, so a text found earlier cannot satisfy a later one;
    // on failure the whole PDF text is shown.
    qsizetype at = 0;
    for (const QString& t : inOrder) {
        const qsizetype found = text.indexOf(t, at);
        QVERIFY2(found >= 0,
                 qPrintable(t + " missing after " + QString::number(at) + ":\n" + text));
        at = found + t.size();
    }
}

// QTEST_MAIN makes the QApplication the widgets need, then runs every private slot in order.
QTEST_MAIN(TestCostPerYield)
#include "tst_costperyield.moc"
