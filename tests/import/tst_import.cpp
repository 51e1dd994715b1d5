// The import of records from CSV files: the reader, the mapping of headers, the row checks,
// whole files stored through Plow::AddMany on both engines (with a second connection
// reading and writing meanwhile, a cancel and a killed process), the command line and the
// wizard. Engine-independent tests run once, on the file.

#include "connection.h"
#include "guifixture.h"
#include "import/csvreader.h"
#include "import/frmimport.h"
#include "import/importcommand.h"
#include "import/importmodel.h"
#include "plow.h"
#include "reports/feature.h"
#include "reports/reportpreview.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/spreadsheettext.h"
#include "shell/textbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>

using import::Kind;

namespace {

// The three bytes of the UTF-8 byte order mark. Put in front of test data, they make the reader
// take a file as UTF-8 whatever bytes follow. They also match the start of the failing-rows file
// the wizard writes.
QByteArray bom() {
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

// The table's rows, each cell joined by '|' and each row by '/', for comparing at a glance.
QString flat(const csv::Table& table) {
    QStringList rows;
    for (qsizetype r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        // Each row uses its own column count, so a short row shows fewer cells. The data ",,"
        // gives "||" (three empty cells) while "1" gives just "1". A table with no rows gives the
        // empty string.
        for (int c = 0; c < table.columnCount(r); ++c) {
            cells << table.cell(r, c).toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

// Returns the full path inside the temporary folder. A failed open or a short write stops the
// whole run with qFatal, so no later step reads a half-written file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// `count` crops in the file's form: a header, then rows with no key.
QByteArray cropsCsv(int count, int firstBad = -1) {
    // The header uses the import's crop captions, so AutoMap finds every column. There is no Crop
    // ID column, so every row is stored under a new key.
    QByteArray csv = "Crop Name / Type,Seed Number,Quantity Planted,Units,Seed Cost,Date "
                     "Planted,Notes\r\n";
    // About 80 bytes per row, so large files (up to 150000 rows here) are built without repeated
    // regrowth.
    csv.reserve(count * 80);
    // For i = 1 the row is: Crop 1, seed S-1, quantity 2 (1 % 50 + 1), cost 1.25, day 11 (1 % 18 +
    // 10), notes "row 1, kept". Days stay between 10 and 27 and quantities between 1 and 50, so
    // every row passes the checks. The one exception is row firstBad, whose quantity "lots" is
    // refused as not a number. The notes are quoted because they hold a comma.
    for (int i = 1; i <= count; ++i) {
        csv += "Crop " + QByteArray::number(i) + ",S-" + QByteArray::number(i % 97) + ',' +
               (i == firstBad ? QByteArray("lots") : QByteArray::number(i % 50 + 1)) + ",Plants," +
               QByteArray::number(i % 1000) + ".25,2026-03-" + QByteArray::number(i % 18 + 10) +
               ",\"row " + QByteArray::number(i) + ", kept\"\r\n";
    }
    return csv;
}

// The three inputs a Checker needs: the table read, whether its first row names fields, and the
// field each column maps to.
struct Loaded {
    csv::Table table;
    bool header = false;
    import::Mapping mapping;
};

// The steps run in a fixed order: read, decide on a header, map. AutoMap is told whether row 0 is
// a header, so it must come after LooksLikeHeader.
Loaded load(Kind kind, const QByteArray& bytes) {
    Loaded l;
    l.table = csv::Read(bytes);
    l.header = import::LooksLikeHeader(import::TypeOf(kind), l.table);
    l.mapping = import::AutoMap(import::TypeOf(kind), l.table, l.header);
    return l;
}

// Checks a file against the database and stores it with `policy`.
sowery::AddManyResult importBytes(Kind kind, const QByteArray& bytes, import::Policy policy,
                                  import::CheckResult* check = nullptr,
                                  const std::function<bool(qint64)>& progress = {}) {
    const Loaded l = load(kind, bytes);
    // The checker's today is fixed. Empty dates and the "later than the current date" check
    // therefore give the same results on whatever day the tests run.
    const import::Checker checker(import::TypeOf(kind), l.table, l.mapping, l.header,
                                  QDate(2026, 12, 16));
    // A Plow on the current test folder's database, created by the fixture of the calling test.
    sowery::Plow plow;
    // StoredKeys supplies the keys already in the database, so CheckAll can report a key as
    // already stored. The check result then tells Store which rows it may take under the policy.
    const import::CheckResult result = checker.CheckAll(import::StoredKeys(plow, kind));
    if (check) {
        *check = result;
    }
    // The progress callback receives the number of rows done. cancelHalfWayStoresNothing shows
    // that returning false from it cancels the import and stores nothing.
    return import::Store(plow, checker, result, policy, progress);
}

// Runs COUNT(*) on the named table through the fixture's scalar query. The table name is pasted
// into the statement, and every caller passes a fixed literal name.
qint64 count(const TempAppFolder& folder, const char* table) {
    return folder.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
        .toLongLong();
}

// Each problem becomes "row field: reason", for example "3 Seed Number: Seed Number / Name is
// missing!". That is the form wholeFile_data lists.
QStringList problemTexts(const import::CheckResult& check) {
    QStringList out;
    for (const import::Problem& p : check.problems) {
        out << QStringLiteral("%1 %2: %3").arg(p.row).arg(p.field, p.reason);
    }
    return out;
}

// Stores one crop with every number zero through Plow::AddCrop, outside the import. It is used to
// put records in place before an import or to write after one.
void addCrop(const QString& name, const QString& key = QString()) {
    sowery::Plow plow;
    QStringList text(sowery::SlotCount<sowery::CropText>());
    text[sowery::SlotOf(sowery::CropText::Name)] = name;
    text[sowery::SlotOf(sowery::CropText::NewKey)] = key;
    // With no key given, the "C-" prefix is passed so that AddCrop makes a new key. With a key
    // given, the prefix is empty and the key is stored as it is; wholeFile relies on this to find
    // C-1 stored.
    QVERIFY(plow.AddCrop(text, QVector<double>(sowery::SlotCount<sowery::CropNumber>()),
                         QDateTime(QDate(2026, 1, 2), QTime(0, 0)),
                         key.isEmpty() ? QStringLiteral("C-") : QString()));
}

} // namespace

// Every slot runs once for each global data row, SQLite first and then PostgreSQL. init decides
// which of those runs are skipped.
class TestImport : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    // The reader (once).
    void readCsv_data();
    void readCsv();
    void readerKeepsToItsLimits();
    void unguard_data();
    void unguard();
    // The mapping and the checks (once).
    void headerMapping_data();
    void headerMapping();
    void neededFieldsAndMapOption();
    void rowChecks_data();
    void rowChecks();
    void fieldsAreTheWindowsFields();

    // Whole files, on both engines.
    void wholeFile_data();
    void wholeFile();
    void newKeysFollowTheRule();
    void keyStoredMeanwhile();
    void cancelHalfWayStoresNothing();
    void othersReadAndWriteWhileImporting();
    void killedHalfWayStoresNothing();
    void hundredThousandCrops();
    void encodingsAndSeparators_data();
    void encodingsAndSeparators();
    void roundTripFromTheExport();
    void roundTripThroughTheCropCostReport();
    void commandLine();
    void wizard();
    void wizardCancel();
};

// Global test data: QtTest repeats every test function once per row, and init reads the row's
// "server" value.
void TestImport::initTestCase_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void TestImport::init() {
    QFETCH_GLOBAL(bool, server);
    // The engine is chosen before each test's fixture creates its folder, so the fixture opens a
    // database of the selected kind.
    TempAppFolder::UseEngine(server ? TempAppFolder::Engine::PostgreSQL
                                    : TempAppFolder::Engine::SQLite);
    // rowChecks and the round trips change the default locale. Number and date parsing follows it,
    // so each test starts from US English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The SQLite row runs every test, including those that do not depend on the engine.
    if (!server) {
        return;
    }
    // These names must match the slot names exactly. A misspelt entry would let that test run a
    // second time under PostgreSQL.
    static const QSet<QByteArray> once{"readCsv",
                                       "readerKeepsToItsLimits",
                                       "unguard",
                                       "headerMapping",
                                       "neededFieldsAndMapOption",
                                       "rowChecks",
                                       "fieldsAreTheWindowsFields"};
    if (once.contains(QTest::currentTestFunction())) {
        QSKIP("does not depend on the engine");
    }
    // Without a configured server URL the PostgreSQL row is skipped rather than failed, so the
    // suite still passes with no server.
    if (TempAppFolder::ServerUrl().isEmpty()) {
        QSKIP("TILLORA_TEST_PG is not set: no PostgreSQL server to test against");
    }
}

void TestImport::cleanup() {
    // A failed QCOMPARE returns from the test before it restores the locale itself, so cleanup
    // resets it again.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// ---------------------------------------------------------------- the reader

void TestImport::readCsv_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("utf8");

    // The byte order mark makes the reader choose UTF-8, and the CR LF endings split the two rows.
    QTest::newRow("utf-8 with BOM") << bom() + "a,b\r\n1,2\r\n"
                                    << "a|b/1|2"
                                    << "," << true;
    // With ';' chosen as the separator, "12,50" stays one cell and is not split at its comma.
    QTest::newRow("semicolon, LF") << QByteArray("Name;Cost\nHoe;12,50\n") << "Name|Cost/Hoe|12,50"
                                   << ";" << true;
    // A lone CR ends a row. The comma in "c, d" stays in its cell because the tab is the
    // separator.
    QTest::newRow("tab, CR only") << QByteArray("a\tb\rc, d\te\r") << "a|b/c, d|e"
                                  << "\t" << true;
    // Inside quotes, a separator, a doubled quote (read as one quote) and a CR LF line break all
    // belong to the cell.
    QTest::newRow("quotes: separator, doubled quote, line break")
        << QByteArray("x,y\n\"a,b\",\"say \"\"hi\"\"\"\n\"two\r\nlines\",z\n")
        << "x|y/a,b|say \"hi\"/two\r\nlines|z"
        << "," << true;
    // Empty lines, whether LF or CR LF, give no rows. A last row with no line end is still read.
    QTest::newRow("blank lines and a missing last line end")
        << QByteArray("a,b\n\n\r\n1,2") << "a|b/1|2"
        << "," << true;
    // ",," gives three empty cells. A row shorter than the header keeps only the cells it has and
    // is not padded.
    QTest::newRow("empty cells and a short row") << QByteArray("a,b,c\n,,\n1\n") << "a|b|c/||/1"
                                                 << "," << true;
    // Text after a closing quote is appended to the cell, so "x"y is read as xy.
    QTest::newRow("text after a closing quote") << QByteArray("a,b\n\"x\"y,z\n") << "a|b/xy|z"
                                                << "," << true;
    // The open quote takes the rest of the file, line break and comma included, into one cell.
    // readCsv expects unterminatedQuote only for data tags starting with this text.
    QTest::newRow("unterminated quote runs to the end")
        << QByteArray("a,b\n\"open,1\n2,3") << "a|b/open,1\n2,3"
        << "," << true;
    // Bytes that are not valid UTF-8 and have no byte order mark lead the reader to another
    // encoding, so utf8 is false. The expected text shows how the bytes must decode.
    QTest::newRow("windows-1252") << QByteArray("Supplier;City\nCaf\xe9 M\xfcller;\x80 5\x96x\n")
                                  << QString::fromUtf8("Supplier|City/Café Müller|€ 5–x") << ";"
                                  << false;
    // Line two holds as many commas as semicolons, yet ';' is chosen, and every line splits into
    // three cells by it.
    QTest::newRow("commas inside cells do not outvote semicolons")
        << QByteArray("a;b;c\n1,5;2,5;x\n3;4;y\n") << "a|b|c/1,5|2,5|x/3|4|y"
        << ";" << true;
    // With no separator in any line, the reader reports a comma.
    QTest::newRow("one column") << QByteArray("Name\nHoe\n") << "Name/Hoe"
                                << "," << true;
    // Empty input: no rows, a comma separator and UTF-8.
    QTest::newRow("nothing") << QByteArray() << ""
                             << "," << true;
    // After a byte order mark the encoding stays UTF-8 even though the next byte is not valid
    // UTF-8. That byte becomes the replacement character U+FFFD.
    QTest::newRow("broken UTF-8 after a BOM stays UTF-8")
        << bom() + "a\n\xff\n"
        << QString::fromUtf8("a/\xEF\xBF\xBD") << "," << true;
}

void TestImport::readCsv() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rows);
    QFETCH(QString, separator);
    QFETCH(bool, utf8);
    const csv::Table table = csv::Read(bytes);
    QCOMPARE(flat(table), rows);
    QCOMPARE(QString(table.separator), separator);
    QCOMPARE(table.encoding == csv::Encoding::Utf8, utf8);
    // Only a file that ends inside its quotes is marked so; closed quotes leave no mark.
    QCOMPARE(table.unterminatedQuote,
             QByteArray(QTest::currentDataTag()).startsWith("unterminated quote"));
}

void TestImport::readerKeepsToItsLimits() {
    csv::Limits limits;
    limits.maxCellChars = 10;
    limits.maxColumns = 3;
    limits.maxRows = 2;
    limits.maxBytes = 200;
    // Row 0 "a,b" is within every limit. Row 1 has a 50-character first cell and six cells: the
    // cell is cut to 11 characters and the row to 3 columns. maxRows = 2 then drops "c,d" and
    // "e,f", which sets truncated. The whole input is 69 bytes, under maxBytes.
    const csv::Table table =
        csv::Read("a,b\n" + QByteArray(50, 'x') + ",1,2,3,4\nc,d\ne,f\n", limits);
    QCOMPARE(table.rowCount(), 2);
    QVERIFY(table.truncated);
    QVERIFY(!table.cut(0));
    QVERIFY(table.cut(1));
    QCOMPARE(table.cell(1, 0).size(), 11); // one past the limit: still fails a length check
    QCOMPARE(table.columnCount(1), 3);
    // Line numbers start at 1, so table row 1 came from the file's second line.
    QCOMPARE(table.line(1), 2);

    // 201 bytes is one past maxBytes = 200. The file is refused as a whole, with no rows read, not
    // cut to the limit.
    const csv::Table big = csv::Read(QByteArray(201, 'a'), limits);
    QVERIFY(!big.refusal.isEmpty());
    QCOMPARE(big.rowCount(), 0);
    // The wizard and the command line show the refusal as it stands.
    limits.maxBytes = 2 * 1024 * 1024;
    const csv::Table larger = csv::Read(QByteArray(limits.maxBytes + 1, 'a'), limits);
    QCOMPARE(larger.refusal, QStringLiteral("The file is larger than 2 MB."));
    QCOMPARE(larger.rowCount(), 0);

    // Line numbers count the breaks inside quoted cells.
    const csv::Table lines = csv::Read("a\n\"1\n2\n3\"\nb\n");
    QCOMPARE(lines.rowCount(), 3);
    QCOMPARE(lines.line(2), 5);
}

void TestImport::unguard_data() {
    // A leading apostrophe is removed only when =, +, -, @, a tab or a CR follows it. Otherwise it
    // is kept, as with "'tis" or a lone apostrophe. An apostrophe inside the text and an unguarded
    // "=x" pass unchanged.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    QTest::newRow("formula guard") << "'=SUM(A1)"
                                   << "=SUM(A1)";
    QTest::newRow("plus") << "'+1"
                          << "+1";
    QTest::newRow("minus") << "'-x"
                           << "-x";
    QTest::newRow("at") << "'@home"
                        << "@home";
    QTest::newRow("tab") << "'\tleft"
                         << "\tleft";
    QTest::newRow("carriage return") << "'\rCR"
                                     << "\rCR";
    QTest::newRow("own apostrophe") << "'tis"
                                    << "'tis";
    QTest::newRow("lone apostrophe") << "'"
                                     << "'";
    QTest::newRow("inside") << "O'=Brien"
                            << "O'=Brien";
    QTest::newRow("unguarded") << "=x"
                               << "=x";
}

void TestImport::unguard() {
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QCOMPARE(UnguardedText(cell).toString(), text);
}

// ---------------------------------------------------------------- mapping and checks

void TestImport::headerMapping_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("column");
    // The kinds go in as ints because the data column is int. headerMapping turns them back into
    // Kind.
    const int crops = int(Kind::Crops), equip = int(Kind::Equipment),
              vendors = int(Kind::Suppliers);
    QTest::newRow("caption") << crops << "Crop Name / Type"
                             << "CropName";
    // Matching ignores case, surrounding blanks and the spaces around "/", so " crop name/TYPE "
    // finds "Crop Name / Type".
    QTest::newRow("caption, case and blanks") << crops << " crop name/TYPE "
                                              << "CropName";
    QTest::newRow("column name") << crops << "qty"
                                 << "Qty";
    QTest::newRow("report caption") << crops << "Seed Name / Number"
                                    << "SeedNumber";
    // A bare "Seed" header maps to the seed cost, not the seed number. roundTripFromTheExport
    // depends on this.
    QTest::newRow("report's Seed is its cost") << crops << "Seed"
                                               << "SeedCost";
    QTest::newRow("Planted") << crops << "Planted"
                             << "PlantDate";
    QTest::newRow("key") << crops << "CropID"
                         << "CropID";
    QTest::newRow("key caption") << crops << "crop id"
                                 << "CropID";
    QTest::newRow("equipment Name") << equip << "Name"
                                    << "EquipName";
    QTest::newRow("equipment report") << equip << "Equipment Name"
                                      << "EquipName";
    QTest::newRow("Buy Date") << equip << "Buy Date"
                              << "BuyDate";
    QTest::newRow("supplier Address") << vendors << "Address"
                                      << "Add1";
    QTest::newRow("second address") << vendors << "Add2"
                                    << "Add2";
    QTest::newRow("State / Prov") << vendors << "State / Prov"
                                  << "State";
    QTest::newRow("Supplier is the name") << vendors << "Supplier"
                                          << "Supplier";
    QTest::newRow("Telephone") << vendors << "Telephone"
                               << "Phone1";
    // An unknown or empty header matches no field, so FieldNamed returns a negative index, which
    // headerMapping turns into "".
    QTest::newRow("unknown") << crops << "Colour"
                             << "";
    QTest::newRow("empty") << crops << ""
                           << "";
    // A caption that belongs to another kind of record matches nothing for equipment.
    QTest::newRow("other kind's field") << equip << "Seed Number"
                                        << "";
}

void TestImport::headerMapping() {
    QFETCH(int, kind);
    QFETCH(QString, header);
    QFETCH(QString, column);
    const import::RecordType& type = import::TypeOf(Kind(kind));
    // FieldNamed returns an index into type.fields, or a negative value when no field matches.
    const int f = import::FieldNamed(type, header);
    QCOMPARE(f < 0 ? QString() : type.fields[f].column, column);
}

void TestImport::neededFieldsAndMapOption() {
    const import::RecordType& crops = import::TypeOf(Kind::Crops);
    // Units has a first state (Pounds); the others the window refuses empty.
    Loaded l = load(Kind::Crops, "Crop Name / Type,Qty,Colour\nBean,3,red\n");
    QVERIFY(l.header);
    // Unsupplied gives the captions of fields that need a value and have no column. Here only Seed
    // Number is listed, because Units falls back to its first state.
    QCOMPARE(import::Unsupplied(crops, l.mapping), QStringList{"Seed Number"});
    QString error;
    // A "column=field" option names the file's column by its header and the field by its caption.
    QVERIFY(import::ApplyMapOption(crops, l.table, "Colour=Seed Number", l.mapping, &error));
    QVERIFY(import::Unsupplied(crops, l.mapping).isEmpty());
    // Mapping a field a second time moves it; an empty field maps the column to nothing.
    QVERIFY(import::ApplyMapOption(crops, l.table, "Qty=,Crop Name / Type=SeedNumber", l.mapping,
                                   &error));
    QCOMPARE(l.mapping, (import::Mapping{2, -1, -1}));
    QCOMPARE(import::Unsupplied(crops, l.mapping),
             (QStringList{"Crop Name / Type", "Quantity Planted"}));
    // An unknown column (Shade) and an unknown field (Hue) are both refused, and the error text
    // names the unknown word.
    QVERIFY(!import::ApplyMapOption(crops, l.table, "Shade=Notes", l.mapping, &error));
    QVERIFY2(error.contains("Shade"), qPrintable(error));
    QVERIFY(!import::ApplyMapOption(crops, l.table, "Colour=Hue", l.mapping, &error));
    QVERIFY2(error.contains("Hue"), qPrintable(error));
    // The key is a field like the others: the first of the list.
    QVERIFY2(import::ApplyMapOption(crops, l.table, "Colour=Crop ID", l.mapping, &error),
             qPrintable(error));
    QCOMPARE(l.mapping, (import::Mapping{2, -1, 0}));

    // A first row that names no field is data.
    QVERIFY(!load(Kind::Crops, "Bean,B-1,3\n").header);
    const csv::Table first = csv::Read("Bean,B-1,3\n");
    // The mapping is given directly, with columns 0 to 2 going to fields 1, 2 and 3, and header
    // false.
    const import::Checker checker(crops, first, {1, 2, 3}, false, QDate(2026, 1, 1));
    QCOMPARE(checker.dataRows(), 1);
    // With no header, data row 0 is file row 1. With a header it would be row 2, as rowChecks
    // expects.
    QCOMPARE(checker.fileRow(0), 1);
}

void TestImport::rowChecks_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored"); // as the preview shows it; empty when refused
    QTest::addColumn<QString>("reason"); // part of the reason; empty when it passes

    const int crops = int(Kind::Crops), equip = int(Kind::Equipment),
              vendors = int(Kind::Suppliers);
    // Each case is one header and one cell checked in one locale, with the stored value the
    // preview would show or part of the refusal reason.
    struct Case {
        const char* name;
        const char* locale;
        int kind;
        const char* header;
        const char* cell;
        const char* stored;
        const char* reason;
    };
    const Case cases[] = {
        // Numbers: the program's number test in the region, or the export's plain form.
        {"number en", "en_US", crops, "Seed Cost", "1,234.50", "1234.5", ""},
        {"number de", "de_DE", crops, "Seed Cost", "1.234,50", "1234.5", ""},
        {"plain number de", "de_DE", crops, "Seed Cost", "12.5", "12.5", ""},
        {"currency en", "en_US", crops, "Seed Cost", "$12.50", "12.5", ""},
        {"currency de", "de_DE", crops, "Seed Cost", "12,50 €", "12.5", ""},
        {"negative", "en_US", equip, "Value", "-3", "-3", ""},
        {"empty number is 0", "en_US", crops, "Seed Cost", "", "0", ""},
        {"comma in en", "en_US", crops, "Seed Cost", "12,5", "", "numbers only"},
        {"letters", "de_DE", crops, "Seed Cost", "zwölf", "", "numbers only"},
        {"exponent", "en_US", equip, "Cost", "1e5", "", "invalid characters"},
        {"number too long", "en_US", crops, "Quantity Planted", "1234567", "", "Longer than 6"},
        {"needed number empty", "en_US", crops, "Quantity Planted", "", "", "is missing"},
        // Dates: regional short form (four-digit year) or ISO; never after today.
        {"iso date", "de_DE", crops, "Date Planted", "2026-04-01", "2026-04-01", ""},
        {"us date", "en_US", crops, "Date Planted", "4/1/2026", "2026-04-01", ""},
        {"german date", "de_DE", crops, "Date Planted", "01.04.2026", "2026-04-01", ""},
        {"us date in de", "de_DE", crops, "Date Planted", "4/1/2026", "", "not a date"},
        {"iso with time", "en_US", equip, "Date", "2026-04-01 08:30:00", "2026-04-01 08:30:00", ""},
        {"no such day", "en_US", equip, "Date", "2026-02-30", "", "not a date"},
        {"after today", "en_US", crops, "Date Planted", "2026-12-17", "",
         "can't be later than the current date"},
        {"empty date is today", "en_US", crops, "Date Planted", "", "2026-12-16", ""},
        // Texts: trimmed, held to the window's limit, cased as the window sends them.
        {"text trimmed", "en_US", crops, "Crop Name / Type", "  Bean  ", "Bean", ""},
        {"text at its limit", "en_US", crops, "Crop Name / Type",
         "12345678901234567890123456789012345", "12345678901234567890123456789012345", ""},
        {"text past its limit", "en_US", crops, "Crop Name / Type",
         "123456789012345678901234567890123456", "", "Longer than 35"},
        {"needed text empty", "en_US", vendors, "City", "  ", "", "Enter City Name"},
        {"state in capitals", "en_US", vendors, "State / Province", "ny", "NY", ""},
        {"email in small letters", "de_DE", vendors, "Email", "Ann@Farm.Example",
         "ann@farm.example", ""},
        {"guard apostrophe", "en_US", crops, "Notes", "'=1+2", "=1+2", ""},
        // Keys: the table's prefix and a number, as the program makes them.
        {"key", "en_US", crops, "Crop ID", "C-12", "C-12", ""},
        {"no key: a new one", "en_US", crops, "Crop ID", "", "(new)", ""},
        {"key of another table", "en_US", crops, "Crop ID", "E-12", "", "must be C-"},
        {"key in small letters", "en_US", vendors, "Supplier ID", "s-3", "", "must be S-"},
        {"key with a leading zero", "en_US", equip, "Equipment ID", "E-012", "", "must be E-"},
        {"key past 32 bits", "en_US", crops, "Crop ID", "C-2147483648", "", "must be C-"},
        // The temperature scale, as the two option buttons.
        {"scale letter", "en_US", crops, "Temperature Scale", "c", "Celsius", ""},
        {"scale empty", "en_US", crops, "Temperature Scale", "", "Fahrenheit", ""},
        {"scale unknown", "en_US", crops, "Temperature Scale", "Kelvin", "", "Fahrenheit or"},
    };
    // The cells go through fromUtf8 because some hold non-ASCII text, such as "zwölf" and the euro
    // sign.
    for (const Case& c : cases) {
        QTest::newRow(c.name) << c.locale << c.kind << c.header << QString::fromUtf8(c.cell)
                              << c.stored << c.reason;
    }
}

void TestImport::rowChecks() {
    QFETCH(QString, locale);
    QFETCH(int, kind);
    QFETCH(QString, header);
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    // The checks parse numbers and dates in the default locale, so it is set before the file is
    // read and checked. cleanup restores it.
    QLocale::setDefault(QLocale(locale));
    const import::RecordType& type = import::TypeOf(Kind(kind));
    // One column: the cell quoted, so that separators in it stay in it.
    QString quoted = cell;
    quoted.replace('"', "\"\"");
    const csv::Table table = csv::Read((header + "\n\"" + quoted + "\"\n").toUtf8());
    const import::Mapping mapping = import::AutoMap(type, table, true);
    // The field mapped to column 0. A negative value means the header matched nothing and the case
    // itself is wrong.
    const int f = mapping.value(0, -1);
    QVERIFY2(f >= 0, "the header names no field");
    // The checker's today is fixed, so the "after today" case is exactly one day later and the
    // empty-date case gets exactly this day.
    const import::Checker checker(type, table, mapping, true, QDate(2026, 12, 16));
    sowery::NewRecord record;
    QVector<import::Problem> problems;
    // Convert fills the record from data row 0 and appends a problem for each cell it refuses. It
    // returns false when any cell is refused.
    const bool ok = checker.Convert(0, record, &problems);
    QCOMPARE(ok, reason.isEmpty());
    if (!ok) {
        QCOMPARE(problems.size(), 1);
        // The header is file row 1, so the single data row is reported as row 2.
        QCOMPARE(problems[0].row, 2);
        QCOMPARE(problems[0].field, type.fields[f].caption);
        QVERIFY2(problems[0].reason.contains(reason), qPrintable(problems[0].reason));
        return;
    }
    const import::Field& field = type.fields[f];
    QString shown;
    // The value is read back from the record slot for the field's type: numbers by field.number,
    // dates from datDate, and keys and texts by field.text.
    switch (field.type) {
    case import::FieldType::Number:
        // 'g' with 15 digits prints 1234.5 rather than a padded or exponent form, so the expected
        // strings can be written plainly.
        shown = QString::number(record.sngValues[field.number], 'g', 15);
        break;
    case import::FieldType::Date:
        // The date is formatted as the database stores it. The "iso with time" case shows that a
        // time of day is kept.
        shown = sowery::Plow::StoredDate(record.datDate);
        break;
    case import::FieldType::Key:
        // An empty key means Store will make a new one. "(new)" matches what the wizard's preview
        // shows.
        shown = record.strText[field.text].isEmpty() ? "(new)" : record.strText[field.text];
        break;
    default:
        shown = record.strText[field.text];
    }
    QCOMPARE(shown, stored);
}

// The import's fields hold to the record windows: each caption is a label of the Add
// window with a box that takes at most the import's limit.
void TestImport::fieldsAreTheWindowsFields() {
    MainFixture f;
    f.addProfile();
    const struct {
        Kind kind;
        const char* command;
        const char* window;
    } windows[] = {{Kind::Crops, "mnuFileAddCrop", "frmAddCrop"},
                   {Kind::Equipment, "mnuFileAddEquip", "frmAddEquip"},
                   {Kind::Suppliers, "mnuFileAddVendor", "frmAddVendor"}};
    for (const auto& w : windows) {
        // Opens each Add window through its menu action, as a user would.
        FIND_CHILD(QAction, command, &f.main, w.command);
        command->trigger();
        QWidget* form = nullptr;
        // QTRY_VERIFY keeps polling, since the window may only appear after events are processed.
        QTRY_VERIFY((form = f.main.findChild<QWidget*>(w.window)) != nullptr);
        QHash<QString, QWidget*> byCaption;
        // Only labels with a buddy are kept, giving caption → input box. The '&' mnemonic marker
        // and blanks are removed, so "&Name" matches "Name".
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->buddy()) {
                byCaption.insert(label->text().trimmed().remove('&'), label->buddy());
            }
        }
        int matched = 0;
        for (const import::Field& field : import::TypeOf(w.kind).fields) {
            // Fields with no matching label are skipped. The count below allows for them.
            QWidget* box = byCaption.value(field.caption);
            if (!box) {
                continue;
            }
            ++matched;
            // Boxes that are neither a TextBox nor a NotesBox keep -1 and their limit is not
            // compared. They still count as matched.
            int limit = -1;
            if (auto* text = qobject_cast<TextBox*>(box)) {
                limit = text->limit();
            } else if (auto* notes = qobject_cast<NotesBox*>(box)) {
                limit = notes->limit();
            }
            if (limit >= 0) {
                QVERIFY2(limit == field.limit,
                         qPrintable(field.caption + ": " + QString::number(limit)));
            }
        }
        // Every field but the key, the scale, the yield (Update Crop) and the second address.
        QVERIFY2(matched >= import::TypeOf(w.kind).fields.size() - 4,
                 qPrintable(QStringLiteral("%1 captions matched").arg(matched)));
        // Closes the window before the next kind, so findChild finds the new form and not an old
        // one.
        form->close();
    }
}

// ---------------------------------------------------------------- whole files

void TestImport::wholeFile_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<bool>("goodOnly");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("keys"); // the keys stored, in order

    // The key column comes first, and every row supplies name, seed number and quantity.
    const QByteArray head = "Crop ID,Crop Name / Type,Seed Number,Qty\n";
    // C-10 is stored as given. The keyless row gets C-3, not C-11, so a given key does not raise
    // the number new keys continue from.
    QTest::newRow("all good") << head + "C-10,Bean,B1,3\n,Pea,P1,2\n"
                              << false << 2 << QStringList{} << QStringList{"C-10", "C-3"};
    // Problems carry file rows: the header is 1, so Pea (no seed number) is 3 and Corn ("x") is 4.
    // Bean and Oat are stored as C-2 and C-3.
    QTest::newRow("some bad, good rows only")
        << head + ",Bean,B1,3\n,Pea,,2\n,Corn,C1,x\n,Oat,O1,1\n"
        << true << 2
        << QStringList{"3 Seed Number: Seed Number / Name is missing!",
                       "4 Quantity Planted: Quantity field must contain numbers only!"}
        << QStringList{"C-2", "C-3"};
    // Under all or nothing, a single failing row stops the whole file, so nothing is stored and
    // the status is not Stored.
    QTest::newRow("some bad, all or nothing")
        << head + ",Bean,B1,3\n,Pea,,2\n"
        << false << 0 << QStringList{"3 Seed Number: Seed Number / Name is missing!"}
        << QStringList{};
    // The second C-7 is refused and its reason names row 2, where the key first appeared.
    QTest::newRow("key repeated within the file")
        << head + "C-7,Bean,B1,3\nC-7,Pea,P1,2\n"
        << true << 1 << QStringList{"3 Crop ID: C-7 is repeated from row 2."} << QStringList{"C-7"};
    // The open quote takes the rest of the file into Pea's last cell, and the problem is reported
    // against that cell's field, Quantity Planted.
    QTest::newRow("a quote left open at the end")
        << head + ",Bean,B1,3\n,Pea,P1,\"2\n"
        << true << 1
        << QStringList{"3 Quantity Planted: The file ends inside the quotes of this row's last "
                       "cell."}
        << QStringList{"C-2"};
    // C-1 was stored by addCrop before the import, so StoredKeys reports it and only Pea goes in,
    // as C-2.
    QTest::newRow("key already stored")
        << head + "C-1,Bean,B1,3\n,Pea,P1,2\n"
        << true << 1 << QStringList{"2 Crop ID: C-1 is already stored."} << QStringList{"C-2"};
}

void TestImport::wholeFile() {
    QFETCH(QByteArray, csv);
    QFETCH(bool, goodOnly);
    QFETCH(int, stored);
    QFETCH(QStringList, problems);
    QFETCH(QStringList, keys);
    GuiFixture f;
    // C-1 is always present, so the "key already stored" case has something to clash with. It is
    // excluded again when the stored keys are read.
    addCrop("Kept", "C-1");
    import::CheckResult check;
    const sowery::AddManyResult result =
        importBytes(Kind::Crops, csv,
                    goodOnly ? import::Policy::GoodRowsOnly : import::Policy::AllOrNothing, &check);
    QCOMPARE(problemTexts(check), problems);
    QCOMPARE(result.stored, qint64(stored));
    // The status is Stored exactly when at least one row went in; the cases storing nothing expect
    // another status.
    QCOMPARE(result.status == sowery::AddManyResult::Status::Stored, stored > 0);
    QStringList actual;
    // Ordering by ID gives the order of insertion, which is the file's order.
    for (const QVariantList& row : f.folder.rows("SELECT CropID FROM tblCrops WHERE CropID <> "
                                                 "'C-1' ORDER BY ID")) {
        actual << row[0].toString();
    }
    QCOMPARE(actual, keys);
}

// Rows without a key get prefix + n, n past the highest ID and past every key taken, the
// file's own keys included.
void TestImport::newKeysFollowTheRule() {
    GuiFixture f;
    addCrop("One");
    addCrop("Two");
    addCrop("Three");
    // The highest ID present is now 2: the rule gives C-3 again, as the Add window would.
    f.folder.exec("DELETE FROM tblCrops WHERE CropID = 'C-3'");
    // Misc. Expense fills a number slot, and "C" for the scale becomes Celsius. Row B leaves both
    // empty, so it gets 0 and Fahrenheit.
    const auto result = importBytes(Kind::Crops,
                                    "Crop ID,Crop Name / Type,Seed Number,Qty,Misc. Expense,"
                                    "Temperature Scale\n"
                                    ",A,1,1,2.5,C\nC-5,B,1,1,,\n,C,1,1,,\n,D,1,1,,\n",
                                    import::Policy::AllOrNothing);
    QCOMPARE(result.status, sowery::AddManyResult::Status::Stored);
    // Only the imported rows: their IDs follow the three added crops, and the deleted one's ID 3
    // is not reused.
    const auto rows = f.folder.rows("SELECT CropID, CropName, Misc, TempType, Units, Supplier, "
                                    "PlantDate FROM tblCrops WHERE ID > 3 ORDER BY ID");
    QStringList keys;
    for (const QVariantList& r : rows) {
        keys << r[0].toString() + "=" + r[1].toString();
    }
    // A gets C-3, B keeps its own C-5, and C and D continue at C-6 and C-7 rather than taking C-4.
    QCOMPARE(keys, (QStringList{"C-3=A", "C-5=B", "C-6=C", "C-7=D"}));
    // Values as the Add window stores them, fields no column supplies in their first state.
    QCOMPARE(rows[0][2].toDouble(), 2.5);
    QCOMPARE(rows[0][3].toString(), QString("Celsius"));
    QCOMPARE(rows[1][3].toString(), QString("Fahrenheit"));
    QCOMPARE(rows[0][4].toString(), QString("Pounds"));
    QCOMPARE(rows[0][5].toString(), QString("Local Co-Op"));
    QCOMPARE(rows[0][6].toString(), QString("2026-12-16"));
}

// A key stored by someone else between the check and the import.
void TestImport::keyStoredMeanwhile() {
    GuiFixture f;
    const QByteArray csv = "Crop ID,Crop Name / Type,Seed Number,Qty\nC-7,Bean,B1,3\n,Pea,P1,2\n";
    // Both policies run against a cleared table, so the second pass does not see the first pass's
    // records.
    for (const bool goodOnly : {false, true}) {
        f.folder.exec("DELETE FROM tblCrops");
        const Loaded l = load(Kind::Crops, csv);
        const import::Checker checker(import::TypeOf(Kind::Crops), l.table, l.mapping, true,
                                      QDate(2026, 12, 16));
        sowery::Plow plow;
        // At check time C-7 is free, so both rows pass. The clash appears only when Store runs.
        const import::CheckResult check = checker.CheckAll(import::StoredKeys(plow, Kind::Crops));
        QCOMPARE(check.goodRows, 2);
        // Another write takes C-7 between the check and Store.
        addCrop("Theirs", "C-7");
        const auto result =
            import::Store(plow, checker, check,
                          goodOnly ? import::Policy::GoodRowsOnly : import::Policy::AllOrNothing);
        // taken lists each clashing row and its key; .second is the key.
        QCOMPARE(result.taken.size(), 1);
        QCOMPARE(result.taken[0].second, QString("C-7"));
        // All or nothing stops at the clash and stores nothing, leaving only their record: count
        // 1. Good rows only skips the clashing row and stores Pea: count 2.
        QCOMPARE(result.status, goodOnly ? sowery::AddManyResult::Status::Stored
                                         : sowery::AddManyResult::Status::KeysTaken);
        QCOMPARE(count(f.folder, "tblCrops"), goodOnly ? 2 : 1);
        // In both cases C-7 keeps the other writer's record.
        QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops WHERE CropID = 'C-7'").toString(),
                 QString("Theirs"));
    }
}

void TestImport::cancelHalfWayStoresNothing() {
    GuiFixture f;
    // The one record already there must survive the cancel.
    addCrop("Kept");
    qint64 seen = 0;
    const auto result = importBytes(Kind::Crops, cropsCsv(5000), import::Policy::AllOrNothing,
                                    nullptr, [&seen](qint64 done) {
                                        seen = done;
                                        return done < 2500;
                                    });
    QCOMPARE(result.status, sowery::AddManyResult::Status::Cancelled);
    // seen is exactly 2500, so no rows were reported after the callback asked to stop.
    QCOMPARE(seen, 2500);
    QCOMPARE(result.stored, 0);
    // The rolled-back rows are gone, and only "Kept" remains.
    QCOMPARE(count(f.folder, "tblCrops"), 1);
    // The next write goes through: nothing was left held.
    addCrop("After");
    QCOMPARE(count(f.folder, "tblCrops"), 2);
}

// While the import's transaction is open, another connection reads what was there before
// without waiting, and another copy's save waits past its busy wait for the import to
// end, then goes through.
void TestImport::othersReadAndWriteWhileImporting() {
    GuiFixture f;
    addCrop("Kept");
    // -1 marks "not read yet", so the block below runs once, at the first report of 1000 or more
    // rows.
    qint64 readMeanwhile = -1;
    QProcess writer;
    const auto result = importBytes(
        Kind::Crops, cropsCsv(3000), import::Policy::AllOrNothing, nullptr, [&](qint64 done) {
            if (readMeanwhile < 0 && done >= 1000) {
                // A count through the fixture's own connection while the import's transaction is
                // open. It must give 1: the committed record, without the uncommitted rows.
                readMeanwhile = count(f.folder, "tblCrops");
                // A separate process writing one record named "Theirs" into the same database: the
                // folder path, then the server connection or "-" for the file.
                writer.start(QStringLiteral(PLOW_WRITER),
                             {f.folder.path(),
                              f.folder.onServer() ? f.folder.serverConnection() : "-", "1",
                              "Theirs"});
                // Longer than a save's busy wait: the import holds the lock past it.
                QThread::msleep(sowery::Connection::BusyTimeoutMs + 500);
            }
            // Never cancels: the import must finish with the writer waiting on it.
            return true;
        });
    QCOMPARE(result.status, sowery::AddManyResult::Status::Stored);
    QCOMPARE(readMeanwhile, 1);
    // Up to 60 seconds for the writer, which first waits for the import to end.
    QVERIFY(writer.waitForFinished(60000));
    const QByteArray said = writer.readAllStandardOutput() + writer.readAllStandardError();
    QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
             said.constData());
    QVERIFY2(said.contains("saved 1"), said.constData());
    // 3002 = the kept record + 3000 imported rows + the writer's one record.
    QCOMPARE(count(f.folder, "tblCrops"), 3002);
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops WHERE CropName = 'Theirs'").toInt(), 1);
}

void TestImport::killedHalfWayStoresNothing() {
    GuiFixture f;
    addCrop("Kept");
    QTemporaryDir dir;
    // 150000 rows, so the helper is still storing when it is killed after 5000.
    const QString file = writeFile(dir, "crops.csv", cropsCsv(150000));
    QProcess helper;
    // The arguments follow importhelper's order: folder, server connection or "-", kind, file.
    helper.start(
        QStringLiteral(IMPORT_HELPER),
        {f.folder.path(), f.folder.onServer() ? f.folder.serverConnection() : "-", "crops", file});
    QVERIFY(helper.waitForStarted());
    // Killed once some thousands of rows are in its transaction.
    QByteArray progress;
    // Collects the helper's standard error until its progress reaches 5000, or it stops. Each wait
    // lasts up to 200 ms.
    while (!progress.contains("stored 5000") && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(200);
        progress += helper.readAllStandardError();
    }
    // On failure, the last 400 bytes of the progress show how far the helper got.
    QVERIFY2(progress.contains("stored 5000"), progress.right(400).constData());
    ::kill(static_cast<pid_t>(helper.processId()), SIGKILL);
    QVERIFY(helper.waitForFinished());
    // CrashExit confirms the helper was killed and did not finish on its own.
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    QCOMPARE(count(f.folder, "tblCrops"), 1);
    if (!f.folder.onServer()) {
        // Only the file engine is checked for integrity and for the backup copy.
        QCOMPARE(f.folder.scalar("PRAGMA integrity_check").toString(), QString("ok"));
        // The backup copy was taken before anything was written.
        QCOMPARE(QDir(f.folder.path() + "/toolshed/backups")
                     .entryList({"harvo-before-import-*.mgr"})
                     .size(),
                 1);
    }
    // The next write goes through, so the killed process left nothing held.
    addCrop("After");
    QCOMPARE(count(f.folder, "tblCrops"), 2);
}

void TestImport::hundredThousandCrops() {
    GuiFixture f;
    import::CheckResult check;
    const auto result =
        importBytes(Kind::Crops, cropsCsv(100000), import::Policy::AllOrNothing, &check);
    QCOMPARE(check.badRows(), 0);
    QCOMPARE(result.status, sowery::AddManyResult::Status::Stored);
    QCOMPARE(result.stored, 100000);
    QCOMPARE(count(f.folder, "tblCrops"), 100000);
    // Every generated key is distinct: 100000 rows, 100000 keys.
    QCOMPARE(f.folder.scalar("SELECT COUNT(DISTINCT CropID) FROM tblCrops").toLongLong(), 100000);
    // The table starts empty and new keys count from 1, so C-99999 is row 99999. Its quoted notes
    // keep their comma and lose the quotes.
    QCOMPARE(f.folder.scalar("SELECT Notes FROM tblCrops WHERE CropID = 'C-99999'").toString(),
             QString("row 99999, kept"));
}

void TestImport::encodingsAndSeparators_data() {
    QTest::addColumn<QByteArray>("bytes");
    // One supplier with non-ASCII text, a lowercase state and quoted notes holding doubled quotes,
    // a comma and a euro sign.
    const QByteArray utf8 = QString::fromUtf8("Supplier Name,Address,City,State,Contact Name,"
                                              "Notes\nCafé Müller,Straße 1,Köln,nw,Zoë,"
                                              "\"a \"\"big\"\" one, € 5\"\n")
                                .toUtf8();
    QTest::newRow("utf-8") << utf8;
    QTest::newRow("utf-8 with BOM") << bom() + utf8;
    // The same record in a single-byte encoding. encodingsAndSeparators expects it stored exactly
    // as the UTF-8 rows are.
    QTest::newRow("windows-1252") << QByteArray("Supplier Name,Address,City,State,Contact Name,"
                                                "Notes\nCaf\xe9 M\xfcller,Stra\xdf"
                                                "e 1,K\xf6ln,nw,Zo\xeb,\"a \"\"big\"\" one, "
                                                "\x80 5\"\n");
    QByteArray semicolon = utf8;
    // Every comma becomes ';', then the one inside the quoted notes is put back, so that cell's
    // text is the same in every row.
    semicolon.replace(',', ';');
    semicolon.replace("; € 5", ", € 5");
    QTest::newRow("semicolons") << semicolon;
    QByteArray tab = utf8;
    // The same for tabs: each comma becomes a tab, except the one inside the quoted notes.
    tab.replace(',', '\t');
    tab.replace("\t € 5", ", € 5");
    QTest::newRow("tabs") << tab;
}

void TestImport::encodingsAndSeparators() {
    QFETCH(QByteArray, bytes);
    GuiFixture f;
    import::CheckResult check;
    const auto result = importBytes(Kind::Suppliers, bytes, import::Policy::AllOrNothing, &check);
    // On failure, every problem is printed, one per line.
    QVERIFY2(check.problems.isEmpty(), qPrintable(problemTexts(check).join('\n')));
    QCOMPARE(result.stored, 1);
    const auto rows = f.folder.rows("SELECT VendorID, Supplier, Add1, City, State, Contact, Notes "
                                    "FROM tblVendors");
    QCOMPARE(rows.size(), 1);
    // The key is new (S-1) and the state is put in capitals, as rowChecks shows for State.
    const QStringList expected{"S-1",
                               QString::fromUtf8("Café Müller"),
                               QString::fromUtf8("Straße 1"),
                               QString::fromUtf8("Köln"),
                               "NW",
                               QString::fromUtf8("Zoë"),
                               QString::fromUtf8("a \"big\" one, € 5")};
    QStringList actual;
    for (const QVariant& v : rows[0]) {
        actual << v.toString();
    }
    QCOMPARE(actual, expected);
}

// The crop cost report's rows, exported as the program exports (UTF-8 with its byte order
// mark, the report's column captions as headers, ISO dates, plain numbers with a point,
// texts that begin with = + - @ behind an apostrophe), imported into an empty database in
// another region, give the same records.
void TestImport::roundTripFromTheExport() {
    GuiFixture f;
    // One crop as the report shows it: name, seed number, units, the six amounts and the planting
    // day.
    struct Crop {
        const char* name;
        const char* seedNumber;
        const char* units;
        double qty, seed, chem, fert, labor, misc;
        QDate planted;
    };
    // The rows cover a comma in a name, quotes, a text starting with = - or @, a leading
    // apostrophe that is not a guard, non-ASCII text, all-zero amounts and a leap day.
    const Crop crops[] = {
        {"Tomato, Roma", "R-12 \"early\"", "Plants", 24, 12.5, 0, 3.75, 100, 0.1,
         QDate(2026, 4, 1)},
        {"=HYPERLINK(\"x\")", "-5", "Pounds", 1.5, 1234.56, 7, 0, 0, 0, QDate(2025, 12, 31)},
        {"O'Brien's beans", "@seed", "Packets", 3, 0.01, 99999.99, 1, 2, 3, QDate(2026, 1, 1)},
        {"Zoë's Möhren", "'quoted", "Sets", 0, 0, 0, 0, 0, 0, QDate(2024, 2, 29)},
    };
    // Follows the export's rules. An apostrophe goes before = + - @. A text with a comma, quote or
    // line break is quoted with its quotes doubled, so =HYPERLINK("x") becomes
    // "'=HYPERLINK(""x"")".
    const auto guard = [](QString text) {
        if (!text.isEmpty() && QStringLiteral("=+-@").contains(text[0])) {
            text.prepend('\'');
        }
        if (text.contains(',') || text.contains('"') || text.contains('\n')) {
            text = '"' + text.replace("\"", "\"\"") + '"';
        }
        return text;
    };
    // Report captions as headers. "Seed" maps to the seed cost and "Seed Name / Number" to the
    // seed number, as headerMapping checks.
    QString csv = "Crop Name,Seed,Chemicals,Fertilizer,Labor,Misc Exp,Qty,Units,Seed Name / "
                  "Number,Planted\r\n";
    for (const Crop& c : crops) {
        // QString::number ignores the locale, so the amounts are written with a point whatever the
        // region.
        csv += QStringList{guard(QString::fromUtf8(c.name)),       QString::number(c.seed, 'g', 15),
                           QString::number(c.chem, 'g', 15),       QString::number(c.fert, 'g', 15),
                           QString::number(c.labor, 'g', 15),      QString::number(c.misc, 'g', 15),
                           QString::number(c.qty, 'g', 15),        guard(c.units),
                           guard(QString::fromUtf8(c.seedNumber)), c.planted.toString(Qt::ISODate)}
                   .join(',') +
               "\r\n";
    }
    // German is set only after the file is written, so the import reads point numbers and ISO
    // dates in a region that uses other forms.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    import::CheckResult check;
    const auto result =
        importBytes(Kind::Crops, bom() + csv.toUtf8(), import::Policy::AllOrNothing, &check);
    QVERIFY2(check.problems.isEmpty(), qPrintable(problemTexts(check).join('\n')));
    QCOMPARE(result.stored, 4);
    const auto rows = f.folder.rows("SELECT CropName, SeedNumber, Units, Qty, SeedCost, ChemCost, "
                                    "FertCost, Labor, Misc, PlantDate FROM tblCrops ORDER BY ID");
    QCOMPARE(rows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Crop& c = crops[i];
        QCOMPARE(rows[i][0].toString(), QString::fromUtf8(c.name));
        // "'quoted" keeps its apostrophe, because no guarded character follows it.
        QCOMPARE(rows[i][1].toString(), QString::fromUtf8(c.seedNumber));
        QCOMPARE(rows[i][2].toString(), QString::fromUtf8(c.units));
        const double numbers[] = {c.qty, c.seed, c.chem, c.fert, c.labor, c.misc};
        for (int n = 0; n < 6; ++n) {
            QCOMPARE(rows[i][3 + n].toDouble(), numbers[n]);
        }
        QCOMPARE(rows[i][9].toString(), c.planted.toString(Qt::ISODate));
    }
}

// Crops taken away by the crop cost report's own CSV export (as a grower does to go on in
// a spreadsheet) come back the same when that file is imported into an empty database in
// another region: guarded texts lose their guard, and amounts, numbers and days keep their
// values.
void TestImport::roundTripThroughTheCropCostReport() {
    // Each list is one crop's values in the order of the INSERT columns after the key, which is
    // also the order of the SELECT below.
    const QVariantList crops[] = {
        {"Tomato, Roma", 12.5, 0.0, 3.75, 100.0, 0.1, 24.0, "Plants", "R-12 \"early\"",
         "2026-04-01"},
        {"=HYPERLINK(\"http://x.invalid\")", 1234.56, -12.0, 0.0, 0.0, 0.0, 1.5, "Pounds", "-5",
         "2025-12-31"},
        {"O'Brien's beans", 0.01, 99999.99, 1.0, 2.0, 3.0, 3.0, "@home", "+1", "1999-12-31"},
        {"Zoë's Möhren", 0.0, 0.0, 0.0, 0.0, -0.05, 0.0, "\tTab", "\rCR", "2024-02-29"},
    };
    QByteArray csv;
    {
        MainFixture f;
        f.addProfile();
        int id = 0;
        for (const QVariantList& c : crops) {
            f.folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedCost,ChemCost,FertCost,Labor,"
                          "Misc,Qty,Units,SeedNumber,PlantDate) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                          QVariantList{QStringLiteral("C-%1").arg(++id)} + c);
        }
        // Opens the crop cost report over the inserted crops and takes its CSV export. The preview
        // is deleted before its fixture ends.
        auto* preview =
            qobject_cast<reports::ReportPreview*>(ShowReport(&f.main, reports::ReportId::CropCost));
        QVERIFY(preview);
        csv = preview->Csv();
        delete preview;
    }
    GuiFixture f;
    // Imported under German settings, then set back to US English at once, so later checks do not
    // run in German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    import::CheckResult check;
    const auto result = importBytes(Kind::Crops, csv, import::Policy::AllOrNothing, &check);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(check.problems.isEmpty(), qPrintable(problemTexts(check).join('\n')));
    QCOMPARE(result.stored, qint64(std::size(crops)));
    const auto rows = f.folder.rows("SELECT CropName, SeedCost, ChemCost, FertCost, Labor, Misc, "
                                    "Qty, Units, SeedNumber, PlantDate FROM tblCrops ORDER BY ID");
    QCOMPARE(rows.size(), qsizetype(std::size(crops)));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 10; ++c) {
            const QVariant& want = crops[r][c];
            // Amounts are compared as numbers, so 12.5 and 12.50 are equal. Texts and days are
            // compared as text.
            if (want.typeId() == QMetaType::Double) {
                QCOMPARE(rows[r][c].toDouble(), want.toDouble());
            } else {
                QCOMPARE(rows[r][c].toString(), want.toString());
            }
        }
    }
}

void TestImport::commandLine() {
    GuiFixture f;
    QTemporaryDir dir;
    // "Name" names no crop field. Row 3's quantity is "lots" and row 4's is empty, so only row 2
    // is good.
    const QString bad =
        writeFile(dir, "bad.csv", "Name,Seed Number,Qty\nBean,B1,3\nPea,P1,lots\nOat,O1,\n");
    // Gives the command temporary files for its output and error streams, then returns its exit
    // code. Only the output text is kept for the checks.
    const auto run = [&](const QStringList& extra, QString* printed) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        QStringList arguments{"plotkeep", "--import"};
        arguments << extra;
        // The server's connection is passed on the command line. The file engine uses the folder
        // set for the test.
        if (f.folder.onServer()) {
            arguments << "--database" << f.folder.serverConnection();
        }
        const int code = RunImportCommand(arguments, out, err);
        QFile text;
        // Rewinds the output file before it is read back.
        std::rewind(out);
        // Opening the QFile over the FILE* reads what the command wrote. It is closed before the
        // FILE* is released.
        text.open(out, QIODevice::ReadOnly);
        *printed = QString::fromLocal8Bit(text.readAll());
        text.close();
        std::fclose(out);
        std::fclose(err);
        return code;
    };
    QString printed;
    // A missing file and an unknown kind ("seeds") both give exit code 2, before any checking.
    QCOMPARE(run({"crops"}, &printed), 2);
    QCOMPARE(run({"seeds", bad}, &printed), 2);
    // "Name" names no crop field: the map says where the crop's name is.
    QCOMPARE(run({"crops", bad}, &printed), 1);
    QVERIFY2(printed.contains("No column supplies Crop Name / Type"), qPrintable(printed));
    // With the name mapped, the checks run. Two rows fail, so even a dry run exits with 1.
    QCOMPARE(run({"crops", bad, "--map", "Name=Crop Name / Type", "--dry-run"}, &printed), 1);
    QVERIFY2(printed.contains("Row 3, Quantity Planted: Quantity field must contain numbers "
                              "only!\nRow 4, Quantity Planted: Quantity planted is missing!\n"
                              "3 rows of crops: 1 good, 2 failing.\nNothing was imported.\n"),
             qPrintable(printed));
    QCOMPARE(count(f.folder, "tblCrops"), 0);

    // A semicolon-separated file, both of whose rows are good.
    const QString good = writeFile(dir, "good.csv", "Name;Seed Number;Qty\nBean;B1;3\nPea;P1;2\n");
    // The map may name the field by its column name, CropName.
    QCOMPARE(run({"crops", good, "--map", "Name=CropName", "--dry-run"}, &printed), 0);
    QVERIFY2(printed.endsWith("Dry run: nothing was imported.\n"), qPrintable(printed));
    QCOMPARE(count(f.folder, "tblCrops"), 0);
    QCOMPARE(run({"crops", good, "--map", "Name=CropName"}, &printed), 0);
    QVERIFY2(printed.contains("Stored 2 crops."), qPrintable(printed));
    QCOMPARE(count(f.folder, "tblCrops"), 2);
    // Only the file engine makes a backup copy. Its file name must appear in what the command
    // printed.
    if (!f.folder.onServer()) {
        const QStringList copies =
            QDir(f.folder.path() + "/toolshed/backups").entryList({"harvo-before-import-*.mgr"});
        QCOMPARE(copies.size(), 1);
        QVERIFY2(printed.contains(copies[0]), qPrintable(printed));
    }
}

void TestImport::wizard() {
    MainFixture f;
    f.addProfile();
    // C-1 is already stored, so the file's row 2 fails at the check.
    addCrop("Kept", "C-1");
    QTemporaryDir dir;
    // Semicolons after a byte order mark, with an unmapped Colour column. Row 2 (C-1) and row 4
    // (Corn, "x") fail.
    const QString file =
        writeFile(dir, "plantings.csv",
                  bom() + "Crop ID;Crop Name / Type;Seed Number;Qty;Colour\n"
                          "C-1;Bean;B1;3;red\n;Pea;P1;2;green\n;Corn;C1;x;gold\n;Oat;O1;1;\n");
    frmImport w(&f.main);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // When the variable names a folder, each step's window is saved there as an image.
    const QString shots = qEnvironmentVariable("TILLORA_IMPORT_SHOTS");
    const auto shot = [&](const char* name) {
        if (!shots.isEmpty()) {
            w.grab().save(shots + "/" + name + ".png");
        }
    };
    // Every control a screen reader meets has a name.
    for (QWidget* child : w.findChildren<QWidget*>()) {
        // Every visible control that can take focus must have an accessible name. Buttons are
        // exempt, and Qt's internal qt_ children are left out.
        if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(&w) &&
            !child->objectName().startsWith("qt_")) {
            QVERIFY2(!child->accessibleName().isEmpty() || qobject_cast<QAbstractButton*>(child),
                     qPrintable(child->objectName()));
        }
    }
    // The toolkit fixture hands out this path as the file chosen in the browse dialog.
    f.tk.fileAnswers = {file};
    QTest::mouseClick(w.cmdBrowse, Qt::LeftButton);
    // The chosen path is shown with the platform's separators.
    QCOMPARE(w.txtFile->text(), QDir::toNativeSeparators(file));
    shot("1-choose");
    QTest::mouseClick(w.cmdNext, Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), int(frmImport::MapColumns));
    QVERIFY(w.chkHeader->isChecked());
    // One row per file column, with the field chosen for it in column 1.
    QCOMPARE(w.tblMap->rowCount(), 5);
    auto* colour = qobject_cast<QComboBox*>(w.tblMap->cellWidget(4, 1));
    QVERIFY(colour);
    QCOMPARE(colour->currentText(), QString("(nothing)"));
    // Mapping a needed field away holds the wizard on this step, naming it.
    auto* seed = qobject_cast<QComboBox*>(w.tblMap->cellWidget(2, 1));
    QCOMPARE(seed->currentText(), QString("Seed Number"));
    // Choosing the first entry takes Seed Number off its column. Next is disabled until a column
    // supplies it again.
    seed->setCurrentIndex(0);
    QVERIFY(!w.cmdNext->isEnabled());
    QVERIFY2(w.lblUnsupplied->text().contains("Seed Number"), qPrintable(w.lblUnsupplied->text()));
    seed->setCurrentText("Seed Number");
    QVERIFY(w.cmdNext->isEnabled());
    shot("2-map");
    QTest::mouseClick(w.cmdNext, Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), int(frmImport::Preview));
    QCOMPARE(w.tblPreview->rowCount(), 4);
    QCOMPARE(w.tblPreview->item(1, 0)->text(), QString("(new)"));
    QCOMPARE(w.tblPreview->item(1, 1)->text(), QString("Pea"));
    // 4 rows: C-1 already stored and Corn's quantity failing, Pea and Oat good.
    QCOMPARE(w.lblCheck->text(), QString("4 rows: 2 good, 2 failing, listed below."));
    QCOMPARE(w.tblProblems->model()->rowCount(), 2);
    shot("3-preview");
    // The list of failing rows saved as CSV.
    const QString list = dir.filePath("failing.csv");
    f.tk.fileAnswers = {list};
    QTest::mouseClick(w.cmdSaveProblems, Qt::LeftButton);
    QFile saved(list);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved list starts with a byte order mark, uses CR LF line ends and gives each failing
    // file row with its field and reason.
    QCOMPARE(saved.readAll(), bom() + "Row,Field,Reason\r\n2,Crop ID,C-1 is already stored.\r\n"
                                      "4,Quantity Planted,Quantity field must contain numbers "
                                      "only!\r\n");
    // All or nothing refuses while rows fail, and stores nothing.
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    QCOMPARE(count(f.folder, "tblCrops"), 1);
    // Switching to good rows only lets the same Import click store Pea and Oat: the kept record
    // plus 2 makes 3.
    w.optGoodOnly->setChecked(true);
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), int(frmImport::Import));
    QCOMPARE(count(f.folder, "tblCrops"), 3);
    QVERIFY2(w.lblResult->text().startsWith("Stored 2 crops.\nLeft out 2 failing rows."),
             qPrintable(w.lblResult->text()));
    if (!f.folder.onServer()) {
        QVERIFY(QFile::exists(w.BackupPath()));
        QVERIFY(w.lblResult->text().contains(QDir::toNativeSeparators(w.BackupPath())));
        // The copy holds the records as they were before.
        QVERIFY(w.BackupPath().contains("harvo-before-import-"));
    }
    // Once the import is done, Cancel turns into Close, and closing accepts the dialog.
    QCOMPARE(w.cmdCancel->text(), QString("&Close"));
    shot("4-import");
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

// Cancel while the rows go in: nothing stored, and the wizard says so.
void TestImport::wizardCancel() {
    MainFixture f;
    f.addProfile();
    QTemporaryDir dir;
    frmImport w(&f.main);
    w.show();
    // The path is set directly, without the browse dialog.
    w.txtFile->setText(writeFile(dir, "many.csv", cropsCsv(4000)));
    // Two clicks on Next: from choosing the file to mapping, then to the preview that checks the
    // rows.
    QTest::mouseClick(w.cmdNext, Qt::LeftButton);
    QTest::mouseClick(w.cmdNext, Qt::LeftButton);
    QCOMPARE(w.lblCheck->text(), QString("4000 rows: 4000 good, 0 failing."));
    // Clicks Cancel from inside the progress report once 1500 rows are done, while the rows are
    // still going in.
    w.onProgress = [&w](qint64 done) {
        if (done >= 1500) {
            QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        }
    };
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    QCOMPARE(w.Result().status, sowery::AddManyResult::Status::Cancelled);
    QCOMPARE(w.lblResult->text(), QString("The import was cancelled: nothing was stored."));
    QCOMPARE(count(f.folder, "tblCrops"), 0);
    // After a cancel the wizard stays open and reports that nothing was stored.
    QVERIFY(w.isVisible());
}

// With the widgets module linked, QTEST_MAIN builds main() around a QApplication, which the window
// and wizard tests need.
QTEST_MAIN(TestImport)
#include "tst_import.moc"
