// The CSV and spreadsheet exports, read back by readers that are not ours (Python's csv
// module and openpyxl, from Debian): every cell's type and value over rows with hostile,
// non-ASCII and negative values, and the export commands of the preview window.
#include "programfeatures.h"
#include "reportcheck.h"
#include "reports/reportexport.h"
#include "reports/reportpreview.h"
#include "shell/frmmain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace reports;

namespace {

// Debian's Python, which has python3-openpyxl (the one first on PATH may not).
const QString Python = QStringLiteral("/usr/bin/python3");

// What the reader script makes of a file: rows of cells written "t:text", "n:number",
// "d:YYYY-MM-DD", "f:formula" or "" (empty); for a spreadsheet also its sheets, frozen
// pane, number formats, totals' stored results and column widths.
QJsonObject readBack(const char* kind, const QString& file) {
    QProcess p;
    p.start(Python, {QStringLiteral(READBACK_SCRIPT), QString::fromLatin1(kind), file});
    p.waitForFinished(60000);
    const QByteArray out = p.readAllStandardOutput();
    if (out.startsWith("NO-OPENPYXL")) {
        return {{"skip", true}};
    }
    if (p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
    }
    return QJsonDocument::fromJson(out).object();
}

QList<QStringList> rowsOf(const QJsonObject& read) {
    QList<QStringList> rows;
    for (const QJsonValue& row : read["rows"].toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) {
            cells << cell.toString();
        }
        rows << cells;
    }
    return rows;
}

#define SKIP_WITHOUT_READER()                                                                      \
    if (!QFile::exists(Python)) {                                                                  \
        QSKIP("/usr/bin/python3 is missing: scripts/setup.sh installs python3-openpyxl");          \
    }

#define CHECK_READ(read)                                                                           \
    if ((read)["skip"].toBool()) {                                                                 \
        QSKIP("/usr/bin/python3 has no openpyxl: scripts/setup.sh installs python3-openpyxl");     \
    }                                                                                              \
    QVERIFY2((read).contains("rows"), "the reader could not read the file")

struct Fixture : OwnerFixture {
    QTemporaryDir dir;

    // Names a spreadsheet would run or misread, beside plain ones; amounts with cents,
    // negative, empty and with a fraction of a cent; dates either side of 2000.
    void seedCrops() {
        const QVariantList crops[] = {
            {"=1+1", 1234.5, -12.0, 0.0, 10.125, 0.25, 3.5, "Acres", "SN-1", "2026-04-01"},
            {"=HYPERLINK(\"http://example.invalid\",\"x\")", 0.1, 0.2, 1.0, 2.0, 3.0, 1.0, "Rows",
             "+SUM(A1)", "1999-12-31"},
            {"Jalapeño", -0.05, QVariant(), 1000000.0, 0.0, 0.0, 0.0, "@home", "-2+3",
             "2024-02-29"},
            {"Æbleskiver \"Dan's, best\"", 99.99, 0.0, 0.0, 0.0, 0.0, 12.0, "\tTab", "\rCR",
             QVariant()},
        };
        int id = 0;
        for (const QVariantList& c : crops) {
            folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedCost,ChemCost,FertCost,Labor,"
                        "Misc,Qty,Units,SeedNumber,PlantDate) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                        QVariantList{QStringLiteral("C-%1").arg(++id)} + c);
        }
    }
    void seedEquipment() {
        folder.exec("INSERT INTO tblEquip (EquipID,EquipType,EquipName,Model,Serial,Cost,"
                    "CurrentValue,BuyDate) VALUES "
                    "('E-1','Tractor','Old Blue','-M4','=A1',15000,9000.5,'2001-02-03 00:00:00'),"
                    "('E-2','Tool','Hoe','','',-12,0,'2026-12-01')");
    }
    // A preview is a window of its own: its keys reach it once it is the active window.
    ReportPreview* open(ReportId id) {
        auto* p = qobject_cast<ReportPreview*>(ShowReport(&main, id));
        if (p) {
            p->activateWindow();
            if (!QTest::qWaitForWindowActive(p)) {
                return nullptr;
            }
        }
        return p;
    }
};

const QStringList CostHeader = {
    "t:Crop Name", "t:Seed", "t:Chemicals", "t:Fertilizer",         "t:Labor",
    "t:Misc Exp",  "t:Qty",  "t:Units",     "t:Seed Name / Number", "t:Planted"};

// The crop cost rows of Fixture::seedCrops as a spreadsheet holds them; `csv` puts the
// apostrophe a CSV file needs before texts that would run.
QList<QStringList> costRows(bool csv) {
    const QString q = csv ? QStringLiteral("'") : QString();
    return {
        {"t:" + q + "=1+1", "n:1234.5", "n:-12", "n:0", "n:10.13", "n:0.25", "n:3.5", "t:Acres",
         "t:SN-1", "d:2026-04-01"},
        {"t:" + q + "=HYPERLINK(\"http://example.invalid\",\"x\")", "n:0.1", "n:0.2", "n:1", "n:2",
         "n:3", "n:1", "t:Rows", "t:" + q + "+SUM(A1)", "d:1999-12-31"},
        {"t:Jalapeño", "n:-0.05", "", "n:1000000", "n:0", "n:0", "n:0", "t:" + q + "@home",
         "t:" + q + "-2+3", "d:2024-02-29"},
        {"t:Æbleskiver \"Dan's, best\"", "n:99.99", "n:0", "n:0", "n:0", "n:0", "n:12",
         "t:" + q + "\tTab", "t:" + q + "\rCR", ""},
    };
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void csvCellByCell();
    void csvBytes();
    void xlsxCellByCell();
    void xlsxEquipmentDatesAndTotals();
    void everyReportExports_data();
    void everyReportExports();
    void exportsThroughThePreview_data();
    void exportsThroughThePreview();
    void aFailedSpreadsheetLeavesNothingBehind();
};

void TestReportExport::csvCellByCell() {
    SKIP_WITHOUT_READER();
    Fixture f;
    f.seedCrops();
    ReportPreview* p = f.open(ReportId::CropCost);
    QVERIFY(p);
    const QString file = f.dir.filePath("cost.csv");
    QVERIFY(p->WriteCsv(file));
    const QJsonObject read = readBack("csv", file);
    CHECK_READ(read);
    QList<QStringList> rows = rowsOf(read);
    // The header is the captions the report prints, for an import to find its columns.
    QCOMPARE(rows.takeFirst(), CostHeader);
    const QList<QStringList> expected = costRows(true);
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r], expected[r]);
    }
}

void TestReportExport::csvBytes() {
    Fixture f;
    f.seedCrops();
    ReportPreview* p = f.open(ReportId::CropCost);
    QVERIFY(p);
    const QByteArray csv = p->Csv();
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "Crop Name,Seed,"));
    // Every record ends with CRLF; the only other line breaks are inside quotes.
    QVERIFY(csv.endsWith("\r\n"));
    QCOMPARE(csv.count("\r\n"), 5);
    QCOMPARE(csv.count('\n'), 5);
    QCOMPARE(csv.count('\r'), 6); // and the one of "\rCR", quoted
    // Amounts and dates with no regional marks: as written, whatever the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray german = p->Csv();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(german, csv);
    QVERIFY(csv.contains("\r\n'=1+1,1234.50,-12.00,0.00,10.13,0.25,3.5,Acres,SN-1,2026-04-01\r\n"));
    QVERIFY(csv.contains(",1000000.00,"));
    QVERIFY(csv.contains("\r\n\"Æbleskiver \"\"Dan's, best\"\"\",99.99,"));
    QVERIFY(!csv.contains('$'));
}

void TestReportExport::xlsxCellByCell() {
    SKIP_WITHOUT_READER();
    Fixture f;
    f.seedCrops();
    ReportPreview* p = f.open(ReportId::CropCost);
    QVERIFY(p);
    const QString file = f.dir.filePath("cost.xlsx");
    QString why;
    QVERIFY2(WriteXlsx(file, p->ReportLayout(), p->Rows(), &why), qPrintable(why));
    const QJsonObject read = readBack("xlsx", file);
    CHECK_READ(read);
    QCOMPARE(read["sheets"].toArray(), QJsonArray{"Crop Cost Report"});
    QCOMPARE(read["freeze"].toString(), QStringLiteral("A2"));
    QList<QStringList> rows = rowsOf(read);
    QCOMPARE(rows.takeFirst(), CostHeader);
    // Texts stay texts whatever they begin with; the only formulas are the totals.
    const QStringList totals = rows.takeLast();
    const QList<QStringList> expected = costRows(false);
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r], expected[r]);
    }
    QCOMPARE(totals, (QStringList{"t:Total", "f:=SUM(B2:B5)", "f:=SUM(C2:C5)", "f:=SUM(D2:D5)",
                                  "f:=SUM(E2:E5)", "f:=SUM(F2:F5)", "", "", "", ""}));
    // Their stored results are the report's printed totals.
    QCOMPARE(read["results"].toArray(),
             (QJsonArray{"1334.54", "-11.8", "1000001", "12.13", "3.25"}));

    // Formats: a bold header; amounts (totals too) in the report's currency; planting
    // dates in the reader's short date; quantities and texts general.
    const QJsonArray formats = read["formats"].toArray();
    for (const QJsonValue& header : formats[0].toArray()) {
        QCOMPARE(header.toString(), QStringLiteral("General|bold"));
    }
    const QString currency = QStringLiteral("\"$\"#,##0.00;(\"$\"#,##0.00)");
    const QJsonArray first = formats[1].toArray();
    QCOMPARE(first[0].toString(), QStringLiteral("General"));
    for (int c = 1; c <= 5; ++c) {
        QCOMPARE(first[c].toString(), currency);
        QCOMPARE(formats[5].toArray()[c].toString(), currency + "|bold");
    }
    QCOMPARE(first[6].toString(), QStringLiteral("General"));
    QCOMPARE(first[9].toString(), QStringLiteral("mm-dd-yy")); // the built-in short date

    // Columns fit their widest cell: the long name, the captions, the amounts.
    const QJsonArray widths = read["widths"].toArray();
    const int hyperlink = QStringLiteral("=HYPERLINK(\"http://example.invalid\",\"x\")").size();
    QVERIFY2(widths[0].toDouble() >= hyperlink && widths[0].toDouble() <= hyperlink + 4,
             qPrintable(QString::number(widths[0].toDouble())));
    QVERIFY(widths[3].toDouble() >= QStringLiteral("$1,000,001.00").size());
    QVERIFY(widths[8].toDouble() >= QStringLiteral("Seed Name / Number").size());
}

void TestReportExport::xlsxEquipmentDatesAndTotals() {
    SKIP_WITHOUT_READER();
    Fixture f;
    f.seedEquipment();
    ReportPreview* p = f.open(ReportId::Equip);
    QVERIFY(p);
    const QString file = f.dir.filePath("equipment.xlsx");
    QVERIFY(WriteXlsx(file, p->ReportLayout(), p->Rows()));
    const QJsonObject read = readBack("xlsx", file);
    CHECK_READ(read);
    QCOMPARE(rowsOf(read), (QList<QStringList>{
                               {"t:Equipment Name", "t:Type", "t:Model", "t:Serial", "t:Cost",
                                "t:Value", "t:Buy Date"},
                               {"t:Old Blue", "t:Tractor", "t:-M4", "t:=A1", "n:15000", "n:9000.5",
                                "d:2001-02-03"},
                               {"t:Hoe", "t:Tool", "", "", "n:-12", "n:0", "d:2026-12-01"},
                               {"t:Total", "", "", "", "f:=SUM(E2:E3)", "f:=SUM(F2:F3)", ""},
                           }));
    QCOMPARE(read["results"].toArray(), (QJsonArray{"14988", "9000.5"}));
    // Buy dates as the report prints them, month/day/year.
    QCOMPARE(read["formats"].toArray()[1].toArray()[6].toString(), QStringLiteral("mm/dd/yyyy"));

    // The CSV of the same rows: ISO dates, plain amounts, guarded texts.
    const QString csv = f.dir.filePath("equipment.csv");
    QVERIFY(p->WriteCsv(csv));
    const QJsonObject text = readBack("csv", csv);
    CHECK_READ(text);
    QCOMPARE(rowsOf(text).value(1), (QStringList{"t:Old Blue", "t:Tractor", "t:'-M4", "t:'=A1",
                                                 "n:15000", "n:9000.5", "d:2001-02-03"}));
    QCOMPARE(rowsOf(text).value(2),
             (QStringList{"t:Hoe", "t:Tool", "", "", "n:-12", "n:0", "d:2026-12-01"}));
}

void TestReportExport::everyReportExports_data() {
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("totals");
    QTest::newRow("crop cost") << int(ReportId::CropCost) << "Crop Cost Report" << true;
    QTest::newRow("crop yield") << int(ReportId::CropYield) << "Crop Yield Report" << false;
    QTest::newRow("equipment") << int(ReportId::Equip) << "Equipment Inventory Report" << true;
    QTest::newRow("suppliers") << int(ReportId::Vendors) << "Supplier List" << false;
    QTest::newRow("cost per yield unit")
        << int(ReportId::CropCostPerYield) << "Crop Cost per Yield Unit Report" << true;
}

// Each report: one sheet named by its heading, a header of its captions, one row per record
// and a totals row only where the report has totals.
void TestReportExport::everyReportExports() {
    SKIP_WITHOUT_READER();
    QFETCH(int, report);
    QFETCH(QString, sheet);
    QFETCH(bool, totals);
    Fixture f;
    f.folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedCost,Yield,YieldUnit,PlantDate) "
                  "VALUES ('C-1','Kale',2.5,10,'Bunches','2025-03-01'),"
                  "('C-2','Leek',1,0.5,'Crates','2025-04-01')");
    f.folder.exec("INSERT INTO tblVendors (VendorID,Supplier,City) VALUES ('S-1','Hof','Århus')");
    f.seedEquipment();
    ReportPreview* p = f.open(ReportId(report));
    QVERIFY(p);
    const QString file = f.dir.filePath("report.xlsx");
    QVERIFY(WriteXlsx(file, p->ReportLayout(), p->Rows()));
    const QJsonObject read = readBack("xlsx", file);
    CHECK_READ(read);
    QCOMPARE(read["sheets"].toArray(), QJsonArray{sheet});
    const QList<QStringList> rows = rowsOf(read);
    QStringList captions;
    for (const Column& c : p->ReportLayout().columns) {
        captions << "t:" + c.caption;
    }
    QCOMPARE(rows.value(0), captions);
    QCOMPARE(rows.size(), 1 + p->Rows().Count() + (totals ? 1 : 0));
    for (int r = 1; r < rows.size(); ++r) {
        const bool last = totals && r == rows.size() - 1;
        for (const QString& cell : rows[r]) {
            QVERIFY2(cell.startsWith("f:") == (last && cell.startsWith("f:=SUM(")),
                     qPrintable(cell));
        }
    }
}

void TestReportExport::exportsThroughThePreview_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("accessible");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("start"); // of the file written
    QTest::newRow("CSV") << "cmdExportCsv"
                         << "Export CSV" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E) << "csv"
                         << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("spreadsheet") << "cmdExportXlsx"
                                 << "Export Spreadsheet"
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X) << "xlsx"
                                 << QByteArray("PK\x03\x04");
}

// Reached by its key from the page and by Tab as a button; the file asked for through the
// dialog, written over an earlier file (keeping its permissions), nothing else left beside.
void TestReportExport::exportsThroughThePreview() {
    QFETCH(QString, button);
    QFETCH(QString, accessible);
    QFETCH(QKeySequence, key);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, start);
    Fixture f;
    f.seedEquipment();
    ReportPreview* p = f.open(ReportId::Equip);
    QVERIFY(p);
    FIND_CHILD(QPushButton, b, p, button);
    QCOMPARE(b->accessibleName(), accessible);
    QVERIFY(b->toolTip().contains(key.toString(QKeySequence::NativeText)));
    QVERIFY(b->focusPolicy() & Qt::TabFocus);

    const QString file = f.dir.filePath("equipment." + suffix);
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier export");
    }
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    f.tk.fileAnswers << file;
    FIND_CHILD(QWidget, page, p, "pageArea");
    QTest::keySequence(page, key);
    QCOMPARE(f.tk.fileRequests.size(), 1);
    QCOMPARE(f.tk.fileRequests[0].mode, FileMode::Save);
    QVERIFY(f.tk.fileRequests[0].suggested.endsWith("Equipment Inventory Report." + suffix));
    QVERIFY(f.tk.fileRequests[0].filter.contains("*." + suffix));
    QVERIFY(f.tk.takeShown().isEmpty());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith(start));
    QCOMPARE(written.permissions() &
                 (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
             QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"equipment." + suffix});

    // A click does the same; a cancelled dialog writes nothing.
    f.tk.fileAnswers << QString();
    b->click();
    QCOMPARE(f.tk.fileRequests.size(), 2);
    QVERIFY(f.tk.takeShown().isEmpty());
}

void TestReportExport::aFailedSpreadsheetLeavesNothingBehind() {
    Fixture f;
    f.seedEquipment();
    ReportPreview* p = f.open(ReportId::Equip);
    QVERIFY(p);
    // A folder that is not there, and a name that is a folder: said, and nothing is left.
    QVERIFY(QDir(f.dir.path()).mkdir("taken.xlsx"));
    for (const QString& file :
         {f.dir.filePath("no/such/folder/report.xlsx"), f.dir.filePath("taken.xlsx")}) {
        f.tk.fileAnswers << file;
        f.tk.answer(Answer::Ok);
        FIND_CHILD(QPushButton, b, p, "cmdExportXlsx");
        b->click();
        const auto boxes = f.tk.takeShown();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.contains(file), qPrintable(boxes[0].text));
        QCOMPARE(boxes[0].icon, Icon::Exclamation);
    }
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QVERIFY(QFileInfo(f.dir.filePath("taken.xlsx")).isDir());
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
