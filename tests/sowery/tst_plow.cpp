// The data-access library against a real SQLite file in a temporary application folder,
// and every test that touches records once more against a PostgreSQL database of its own
// on the test server named by TILLORA_TEST_PG (skipped when none is given).
#include "connection.h"
#include "pgengine.h"
#include "plow.h"
#include "schema.h"
#include "scriptedprompt.h"
#include "sqliteengine.h"
#include "tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using sowery::Answer;
using sowery::Plow;

// Registers Answer with Qt's type system, which QTest needs before deleteAsksBeforeCommit_data and
// othersWorkWhileTheDeleteQuestionIsOpen_data can use it as a data column and their tests can
// QFETCH it.
Q_DECLARE_METATYPE(sowery::Answer)

namespace {

// Builds the nine texts in the order AddCrop takes them: name, seed number, units, supplier,
// weather, temperature type, notes, key at index 7, and an empty ninth. The update calls read
// their texts one place further on. There index 7 is the yield unit and index 8 is the key, which
// is why the update tests overwrite texts[8] with the record's key.
QStringList cropTexts(const QString& key, const QString& name = QStringLiteral("Corn")) {
    return {name,
            QStringLiteral("SN-1"),
            QStringLiteral("Pounds"),
            QStringLiteral("Local Co-Op"),
            QStringLiteral("Sunny"),
            QStringLiteral("Fahrenheit"),
            QStringLiteral("notes"),
            key,
            QString()};
}

// Qty, SeedCost, FertCost, ChemCost, Labor, Misc and Temp, then an eighth value. AddCrop does not
// store the eighth: addCropPutsEachValueInItsColumn passes 99 there and reads back a null Yield.
// UpdateCrop writes it as the yield, so 0 here is a zero yield in the update tests.
QVector<double> cropNumbers() {
    return {1, 2, 3, 4, 5, 6, 7, 0};
}

// Midnight of the given day, so that a date-only column such as PlantDate reads back as the plain
// date, for example "2026-04-30".
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Reads the engine that init() chose for the current global data row, so helpers called inside a
// test follow that row.
bool onServer() {
    return TempAppFolder::CurrentEngine() == TempAppFolder::Engine::PostgreSQL;
}

// The error number of a lock held past the busy timeout: SQLITE_BUSY, or the server's
// SQLSTATE 55P03 (lock_not_available) as the engine numbers it.
int busyNumber() {
    // On the file this is 5. On the server each character of 55P03 is taken as a base-36 digit,
    // with P as 25, and added to 100000. The trace runs ((5*36+5)*36+25)*36+0 = 240660, then
    // 240660*36+3 = 8663763, plus 100000, giving 8763763.
    return onServer() ? 100000 + (((5 * 36 + 5) * 36 + 25) * 36 + 0) * 36 + 3 : 5;
}

// A second program holding the database's write lock, until it goes away: the file's
// write lock (readers go on, the file being in write-ahead-log mode), or on the server the
// record tables, locked against readers and writers alike.
class OtherWriter {
  public:
    // The && stops at a failed BEGIN, so the LOCK TABLE is only tried inside an open transaction.
    // A failure ends the whole run through qFatal rather than letting the tests that rely on the
    // held lock pass or fail for the wrong reason.
    explicit OtherWriter(const TempAppFolder& folder) : other_(folder) {
        const bool held =
            onServer() ? other_.exec("BEGIN") &&
                             other_.exec("LOCK TABLE tblCrops, tblEquip, tblVendors IN ACCESS "
                                         "EXCLUSIVE MODE")
                       : other_.exec("BEGIN EXCLUSIVE");
        if (!held) {
            qFatal("the other writer cannot lock the database");
        }
    }

  private:
    // The connection whose open transaction holds the lock. Its lifetime is the OtherWriter's, so
    // a block scope around the object marks how long the lock lasts.
    OtherConnection other_;
};

// Open descriptors of this process, and those on files below `folder`.
QPair<int, int> openDescriptors(const QString& folder) {
    // On Linux /proc/self/fd holds one symbolic link per open descriptor. System and Hidden are
    // needed so that QDir lists them at all. Each link's target is the opened path, so a prefix
    // match on the folder counts the descriptors on the database file and its companions.
    const QFileInfoList entries =
        QDir(QStringLiteral("/proc/self/fd"))
            .entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    int onFolder = 0;
    for (const QFileInfo& entry : entries) {
        if (entry.symLinkTarget().startsWith(folder)) {
            ++onFolder;
        }
    }
    // The first count is every descriptor of the process and the second only those under the
    // folder. plowsReleaseEverythingTheyOpened compares both before and after two hundred rounds
    // of work.
    return {static_cast<int>(entries.size()), onFolder};
}

// Makes a one-unit string from a single UTF-16 code unit. This can produce a lone surrogate half,
// which no valid UTF-8 literal could express.
QString lone(char16_t half) {
    return QString(QChar(half));
}

} // namespace

// Each private slot is a QTest test function. A slot ending in _data supplies the rows for its
// namesake, and init() runs before every function and row. Because initTestCase_data declares a
// global column, every function runs once for SQLite and once for PostgreSQL.
class TestPlow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase_data();
    void init();

    void clean_data();
    void clean();
    void stripSpaces();

    void highestIdentifier_data();
    void highestIdentifier();
    void fetchOnEmptyTableGivesOneNullRow();

    void addCropPutsEachValueInItsColumn();
    void updateCropRewritesEveryColumnButKeyAndLeavesSeedLocation();
    void equipmentInsertAndUpdateColumns();
    void vendorInsertAndUpdateColumns();
    void configCountryAndZipKeepTheirColumns();
    void updateConfigRewritesEveryRow();

    void hostileTextsStoredAsTyped_data();
    void hostileTextsStoredAsTyped();
    void hostileKeysMatchOnlyThemselves();
    void takenKeyIsNotReported_data();
    void takenKeyIsNotReported();
    void otherConstraintFailureStillReports();

    void updateOfUnknownKeySucceedsAndChangesNothing();
    void keyIsMadeAgainInsideTheInsert();
    void updateWritesOnlyOverWhatWasShown_data();
    void updateWritesOnlyOverWhatWasShown();
    void deleteAsksBeforeCommit_data();
    void deleteAsksBeforeCommit();

    void refreshFiles_data();
    void refreshFiles();
    void datesComeBackAsDates();
    void longListsComeBackCellForCell();
    void streamedRowsEqualTheRecordsetOnAKeptConnection();
    void statementRunAgainHoldsNothingAndFollowsTheTables();

    void rejectedStatementReportsAndRecovers();
    void rejectedProfileStatementUsesShortReport();
    void queryOnBrokenTableShowsNothing();
    void missingFileFailsSilentlyAndIsNotCreated();
    void lockedFileFailsSilentlyAndLosesNothing();
    void highestIdentifierOnHeldFileFailsSilently_data();
    void highestIdentifierOnHeldFileFailsSilently();

    void connectionStringValues_data();
    void connectionStringValues();
    void anyFolderNameWorks_data();
    void anyFolderNameWorks();
    void plowsReleaseEverythingTheyOpened();
    void defaultFolderIsTheLibrarysOwn();

    void mkharvoArguments_data();
    void mkharvoArguments();

    void writersGetDistinctKeysAndLoseNothing_data();
    void writersGetDistinctKeysAndLoseNothing();
    void savesGoThroughWhileAnotherProgramReads();
    void othersWorkWhileTheDeleteQuestionIsOpen_data();
    void othersWorkWhileTheDeleteQuestionIsOpen();
    void fileSwitchesToWriteAheadLogOnFirstOpen();
    void fileSystemsTakenForLocalDisks_data();
    void fileSystemsTakenForLocalDisks();
    void heldTableFailsReadsAndWritesSilently();
    void unreachableServerFailsLikeAMissingFile();
    void keptConnectionRecoversFromADroppedOne();
    void keepalivesUnlessTheUrlSaysOtherwise_data();
    void keepalivesUnlessTheUrlSaysOtherwise();
    void mkharvoOnServer();
};

// Every test runs once per engine.
void TestPlow::initTestCase_data() {
    // A global column: QTest repeats the whole set of test functions for each row given here, and
    // init() and some tests read it with QFETCH_GLOBAL.
    QTest::addColumn<bool>("server");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

// The engine has to be chosen here, before the TempAppFolder and Plow that a test makes, since
// both are asked which engine is current. A SQLite row returns at once and so never skips.
void TestPlow::init() {
    QFETCH_GLOBAL(bool, server);
    TempAppFolder::UseEngine(server ? TempAppFolder::Engine::PostgreSQL
                                    : TempAppFolder::Engine::SQLite);
    if (!server) {
        return;
    }
    // What does not reach a database, or only concerns the file, runs once.
    static const QSet<QByteArray> fileOnly{"clean",
                                           "stripSpaces",
                                           "connectionStringValues",
                                           "anyFolderNameWorks",
                                           "defaultFolderIsTheLibrarysOwn",
                                           "mkharvoArguments",
                                           "fileSwitchesToWriteAheadLogOnFirstOpen",
                                           "fileSystemsTakenForLocalDisks"};
    // currentTestFunction() returns the slot's name, and it is looked up in the set as a
    // QByteArray. These functions then run on the SQLite row only.
    if (fileOnly.contains(QTest::currentTestFunction())) {
        QSKIP("does not depend on the engine, or concerns the database file only");
    }
    // With no server URL the PostgreSQL row is skipped instead of failing, so the file tests still
    // pass on a machine without a server.
    if (TempAppFolder::ServerUrl().isEmpty()) {
        QSKIP("TILLORA_TEST_PG is not set: no PostgreSQL server to test against "
              "(scripts/test.sh starts one)");
    }
}

// The expected outputs show that Clean doubles every apostrophe, removes NUL characters and trims
// spaces at both ends while keeping inner runs. The "tab at an end" row shows that only spaces are
// trimmed: "\tab " loses its trailing space but keeps its leading tab.
void TestPlow::clean_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one apostrophe") << "O'Brien"
                                    << "O''Brien";
    QTest::newRow("several") << "it's 'ok'"
                             << "it''s ''ok''";
    QTest::newRow("lone") << "'"
                          << "''";
    QTest::newRow("two") << "''"
                         << "''''";
    QTest::newRow("outer blanks go, inner stay") << "  a  b  "
                                                 << "a  b";
    QTest::newRow("tab at an end stays") << "\tab "
                                         << "\tab";
    QTest::newRow("NULs removed") << QStringLiteral("a") + QChar(0) + "b" + QChar(0) << "ab";
    QTest::newRow("empty") << ""
                           << "";
}

// Clean reads no table, yet it is still called on a Plow made inside a temporary folder, following
// the order every test here keeps: folder first, then Plow.
void TestPlow::clean() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    TempAppFolder folder;
    Plow plow;
    QCOMPARE(plow.Clean(input), expected);
}

// Unlike Clean, StripSpaces removes every space, inner ones too, so " a b  c " becomes "abc". A
// tab is not a space and stays.
void TestPlow::stripSpaces() {
    TempAppFolder folder;
    Plow plow;
    QCOMPARE(plow.StripSpaces(" a b  c "), QStringLiteral("abc"));
    QCOMPARE(plow.StripSpaces("\ta"), QStringLiteral("\ta"));
}

// The highest ID that the new-key rule adds one to.
void TestPlow::highestIdentifier_data() {
    QTest::addColumn<int>("inserted");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<int>("expectedMax");
    QTest::newRow("rows in order") << 7 << QStringList() << 7;
    QTest::newRow("highest deleted: key C-5 again") << 5 << QStringList{"C-5"} << 4;
    QTest::newRow("lower deleted") << 5 << QStringList{"C-2"} << 5;
}

void TestPlow::highestIdentifier() {
    QFETCH(int, inserted);
    QFETCH(QStringList, deleted);
    QFETCH(int, expectedMax);
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    // Keys C-1 up to C-inserted, one row each, so the IDs before any deletion run from 1 to
    // inserted.
    for (int i = 1; i <= inserted; ++i) {
        QVERIFY(
            plow.AddCrop(cropTexts(QStringLiteral("C-%1").arg(i)), cropNumbers(), day(2026, 5, 1)));
    }
    for (const QString& key : deleted) {
        // Queues the answer before the call, because DeleteCrop asks its question each time and
        // takes the next queued answer.
        prompt.answer(Answer::Yes);
        QVERIFY(plow.DeleteCrop(key));
    }
    auto rs = plow.FetchCropID();
    QVERIFY(rs);
    // The column is named NewCropID, but it holds the highest stored ID, with no one added, as
    // expectedMax shows.
    QCOMPARE(rs->Fields("NewCropID").toInt(), expectedMax);
    // A key made from it never repeats a stored one; after deleting C-5 the key C-5 is
    // handed out again while its row gets ID 6.
    QVERIFY(plow.AddCrop(cropTexts(QStringLiteral("C-%1").arg(expectedMax + 1)), cropNumbers(),
                         day(2026, 5, 1)));
    // The new row's ID is inserted + 1 even when the top row was deleted. In row 2 the key is C-5
    // while MAX(ID) becomes 6, not 5, so an ID is not given out twice.
    QCOMPARE(folder.scalar("SELECT MAX(ID) FROM tblCrops").toInt(), inserted + 1);
}

void TestPlow::fetchOnEmptyTableGivesOneNullRow() {
    TempAppFolder folder;
    Plow plow;
    // Takes each fetch as a pointer to member, so the same checks run on the crop, equipment and
    // supplier queries.
    for (auto fetch : {&Plow::FetchCropID, &Plow::FetchEquipID, &Plow::FetchVendorID}) {
        auto rs = (plow.*fetch)();
        QVERIFY(rs);
        // A MAX over an empty table still yields one row whose single cell is NULL, so the window
        // reads a row rather than meeting end-of-file.
        QCOMPARE(rs->RecordCount(), 1);
        QVERIFY(!rs->IsEOF());
        // value(0) gives an empty name if there are no columns, so this line reads whatever the
        // first column is called without assuming its name.
        QVERIFY(rs->Fields(rs->FieldNames().value(0)).isNull());
    }
    QCOMPARE(plow.FetchCropID()->FieldNames(), QStringList{"NewCropID"});
}

// Both ninth text ("ignored") and eighth number (99) are passed to show that AddCrop does not
// store them: Yield and YieldUnit stay null.
void TestPlow::addCropPutsEachValueInItsColumn() {
    TempAppFolder folder;
    Plow plow;
    const QStringList texts{"Corn",    "SN-9", "Plants", "Acme",   "Rain",
                            "Celsius", "note", "C-1",    "ignored"};
    const QVector<double> numbers{10, 123456.78, 20.5, 30.25, 40.75, 50.5, -3, 99};
    QVERIFY(plow.AddCrop(texts, numbers, day(2026, 4, 30)));
    const auto r = folder.rows(
        "SELECT CropID,CropName,SeedNumber,Units,Supplier,Weather,TempType,Notes,Qty,SeedCost,"
        "FertCost,ChemCost,Labor,Misc,Temp,PlantDate,Yield,YieldUnit FROM tblCrops");
    QCOMPARE(r.size(), 1);
    // The values are compared as text. A null QVariant gives an empty string, so the last two
    // entries only check for emptiness; the null itself is checked just after.
    const QVariantList expected{"C-1",     "Corn", "SN-9", "Plants",     "Acme",     "Rain",
                                "Celsius", "note", 10.0,   123456.78,    20.5,       30.25,
                                40.75,     50.5,   -3.0,   "2026-04-30", QVariant(), QVariant()};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(r[0][i].toString(), expected[i].toString());
    }
    // Column 16 is Yield. Comparing as text cannot tell a null from an empty string, so the null
    // is checked on its own.
    QVERIFY(r[0][16].isNull());
    // Column 9 is SeedCost, read back as a number to show that a seven-digit amount with cents is
    // not rounded on its way into the column.
    QCOMPARE(r[0][9].toDouble(), 123456.78); // no cent lost
}

void TestPlow::updateCropRewritesEveryColumnButKeyAndLeavesSeedLocation() {
    TempAppFolder folder;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 4, 1)));
    // Seed and Location are written around the library, so the check below proves that UpdateCrop
    // leaves columns it does not own untouched.
    folder.exec("UPDATE tblCrops SET Seed='heirloom', Location='north field'");
    const QStringList texts{"Wheat",   "W-2", "Bulbs",   "Farm Co", "Dry",
                            "Celsius", "n2",  "Bushels", "C-1",     ""};
    // Seven costs and amounts 11 to 17, then 40.5 as the yield, which the update does store. A
    // ninth value is also passed.
    const QVector<double> numbers{11, 12, 13, 14, 15, 16, 17, 40.5, 0};
    QVERIFY(plow.UpdateCrop(texts, numbers, day(2026, 3, 2)));
    const auto r = folder.rows(
        "SELECT CropID,CropName,SeedNumber,Units,Supplier,Weather,TempType,Notes,YieldUnit,"
        "Qty,SeedCost,FertCost,ChemCost,Labor,Misc,Temp,Yield,PlantDate,Seed,Location "
        "FROM tblCrops");
    const QStringList expected{"C-1", "Wheat",   "W-2",        "Bulbs",    "Farm Co",
                               "Dry", "Celsius", "n2",         "Bushels",  "11",
                               "12",  "13",      "14",         "15",       "16",
                               "17",  "40.5",    "2026-03-02", "heirloom", "north field"};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(r[0][i].toString(), expected[i]);
    }
    // Type 4 lists only crops that have a yield, and the update above just gave C-1 one, so
    // exactly one row comes back.
    QCOMPARE(plow.RefreshFiles(4)->RecordCount(), 1);
}

void TestPlow::equipmentInsertAndUpdateColumns() {
    TempAppFolder folder;
    Plow plow;
    const char* select = "SELECT EquipID,EquipType,EquipName,Supplier,Description,Serial,Model,"
                         "Location,Cost,CurrentValue,BuyDate FROM tblEquip";
    // Equipment takes eight texts with the key last, then two numbers stored as Cost and
    // CurrentValue, and a date stored as BuyDate.
    QVERIFY(plow.AddEquipment({"Tractor", "Big Red", "Acme", "desc", "SER", "MOD", "barn", "E-1"},
                              {1500.5, 900.25}, day(2020, 1, 2)));
    QStringList want{"E-1", "Tractor", "Big Red", "Acme",   "desc",      "SER",
                     "MOD", "barn",    "1500.5",  "900.25", "2020-01-02"};
    auto r = folder.rows(select);
    for (int i = 0; i < want.size(); ++i) {
        QCOMPARE(r[0][i].toString(), want[i]);
    }
    // The update keeps the key E-1 and rewrites every other column, including a cost of
    // 1234567.89, which reads back as the same digits.
    QVERIFY(plow.UpdateEquipment({"Plough", "Old Blue", "Farm Co", "d2", "S2", "M2", "shed", "E-1"},
                                 {1234567.89, 7}, day(2021, 6, 7)));
    want = {"E-1", "Plough", "Old Blue",   "Farm Co", "d2",        "S2",
            "M2",  "shed",   "1234567.89", "7",       "2021-06-07"};
    r = folder.rows(select);
    for (int i = 0; i < want.size(); ++i) {
        QCOMPARE(r[0][i].toString(), want[i]);
    }
}

void TestPlow::vendorInsertAndUpdateColumns() {
    TempAppFolder folder;
    Plow plow;
    const char* select = "SELECT VendorID,Supplier,Add1,Add2,City,State,Zip,Country,Phone1,"
                         "Contact,Email,WebURL,Notes FROM tblVendors";
    QStringList values;
    // Twelve distinct values v0 to v11, so a value written to the wrong column would show up as a
    // mismatch.
    for (int i = 0; i < 12; ++i) {
        values << QStringLiteral("v%1").arg(i);
    }
    // The key goes last, after the twelve texts, yet it is stored in the first column, VendorID.
    QVERIFY(plow.AddVendor(values + QStringList{"S-1"}));
    auto r = folder.rows(select);
    QCOMPARE(r[0][0].toString(), QStringLiteral("S-1"));
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(r[0][i + 1].toString(), values[i]);
    }
    // Appending "x" changes every column but the key, so the update has to rewrite all twelve of
    // them for the loop below to pass.
    for (QString& v : values) {
        v += "x";
    }
    QVERIFY(plow.UpdateVendors(values + QStringList{"S-1"}));
    r = folder.rows(select);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(r[0][i + 1].toString(), values[i]);
    }
}

void TestPlow::configCountryAndZipKeepTheirColumns() {
    TempAppFolder folder;
    Plow plow;
    const char* select =
        "SELECT FName,LName,Add1,Add2,City,State,Zip,Country,Email,FullName FROM tblConfig";
    // Eleven entries, of which the first ten are read back. A Canadian postal code with a space
    // and an apostrophe in the last name must arrive unchanged in Zip and LName.
    QStringList profile{"Ann",     "O'Neil", "1 Road",          "",           "Town", "ON",
                        "K1A 0B1", "CANADA", "ann@example.org", "Ann O'Neil", ""};
    QVERIFY(plow.AddConfig(profile));
    auto r = folder.rows(select);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(r[0][i].toString(), profile[i]);
    }
    // Index 6 is Zip and index 7 is Country. Both change, so the update is seen to write each one
    // to its own column.
    profile[6] = "90210";
    profile[7] = "USA";
    QVERIFY(plow.UpdateConfig(profile));
    r = folder.rows(select);
    QCOMPARE(r[0][6].toString(), QStringLiteral("90210"));
    QCOMPARE(r[0][7].toString(), QStringLiteral("USA"));
}

void TestPlow::updateConfigRewritesEveryRow() {
    TempAppFolder folder;
    Plow plow;
    // There are no rows yet, so the update matches nothing and still reports success.
    QVERIFY(plow.UpdateConfig({"A", "B", "", "", "", "", "", "", "", "A B"})); // empty: true
    folder.exec("INSERT INTO tblConfig (FName) VALUES ('one')");
    folder.exec("INSERT INTO tblConfig (FName) VALUES ('two')");
    // The update has no row filter: both rows inserted around the library become Zed, so a count
    // of 2 is expected.
    QVERIFY(plow.UpdateConfig({"Zed", "Q", "", "", "", "", "", "", "", "Zed Q"}));
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblConfig WHERE FName='Zed'").toInt(), 2);
}

void TestPlow::hostileTextsStoredAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The expected column shows what reaches the table. Apostrophes and line breaks are kept as
    // typed, NULs are dropped, and outer spaces are trimmed while the inner ones stay.
    QTest::newRow("apostrophes") << "O'Brien's 'best'"
                                 << "O'Brien's 'best'";
    QTest::newRow("NUL") << QStringLiteral("ab") + QChar(0) + "c"
                         << "abc";
    QTest::newRow("outer and inner blanks") << "  two  words  "
                                            << "two  words";
    QTest::newRow("line breaks") << "line 1\r\nline 2\n"
                                 << "line 1\r\nline 2\n";
    // Text shaped like SQL must be stored as plain text. The test then counts the crop and
    // supplier rows to show that neither table lost or gained any.
    QTest::newRow("injection") << "x'); DROP TABLE tblCrops;--"
                               << "x'); DROP TABLE tblCrops;--";
    QTest::newRow("quote and semicolon") << "'; DELETE FROM tblVendors; --"
                                         << "'; DELETE FROM tblVendors; --";
    // A lone half of a surrogate pair becomes U+FFFD and takes nothing with it.
    const QString fffd(QChar(QChar::ReplacementCharacter));
    // The lone half is replaced in place, and the "lone" after it survives whole.
    QTest::newRow("lone high surrogate") << lone(0xD800) + "lone" << fffd + "lone";
    QTest::newRow("lone low surrogate") << "a" + lone(0xDC00) + "b"
                                        << "a" + fffd + "b";
    QTest::newRow("lone high surrogate at the end") << "end" + lone(0xD83C) << "end" + fffd;
    // A low half before a high half is not a pair, so each becomes its own replacement character.
    QTest::newRow("halves in the wrong order")
        << lone(0xDF31) + lone(0xD83C) + "x" << fffd + fffd + "x";
    // A properly paired emoji must come back as the same two units, not as replacement characters.
    QTest::newRow("valid pair survives")
        << QString::fromUtf8("seed \U0001F331 ok") << QString::fromUtf8("seed \U0001F331 ok");
}

void TestPlow::hostileTextsStoredAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    // A supplier stored first, so a statement smuggled into a crop text that touched tblVendors
    // would change its count of 1.
    QVERIFY(plow.AddVendor({"Keep", "", "", "", "", "", "", "", "", "", "", "", "S-1"}));
    QStringList texts = cropTexts("C-1", typed);
    // The typed text goes into both the name and the notes, which the loaded record set then reads
    // back.
    texts[6] = typed;
    QVERIFY(plow.AddCrop(texts, cropNumbers(), day(2026, 1, 1)));
    auto rs = plow.LoadCrops();
    QVERIFY(rs);
    QCOMPARE(rs->Fields("CropName").toString(), stored);
    QCOMPARE(rs->Fields("Notes").toString(), stored);
    // For the update, index 8 is the key and index 7 is the yield unit, so the hostile text now
    // lands in YieldUnit.
    texts[8] = "C-1";
    texts[7] = typed;
    QVERIFY(plow.UpdateCrop(texts, cropNumbers(), day(2026, 1, 1)));
    QCOMPARE(folder.scalar("SELECT YieldUnit FROM tblCrops").toString(), stored);
    QVERIFY(plow.UpdateConfig(QStringList(10, typed))); // no rows: nothing, but no harm
    // Ten copies of the text. LName, index 1, is then read back through LoadConfig.
    QVERIFY(plow.AddConfig(QStringList(10, typed)));
    QCOMPARE(plow.LoadConfig()->Fields("LName").toString(), stored);
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 1);
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblVendors").toInt(), 1);
    // Nothing hostile may trigger an error box, so no answer was queued and none may have been
    // shown.
    QVERIFY(prompt.shown().isEmpty());
}

void TestPlow::hostileKeysMatchOnlyThemselves() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    // A key shaped like a condition that is always true. Stored as a key, it must match only its
    // own row when deleted.
    const QString evilKey = "C-1' OR '1'='1";
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY(plow.AddCrop(cropTexts(evilKey), cropNumbers(), day(2026, 1, 1)));
    QStringList texts = cropTexts("", "Changed");
    // An update keyed on a string shaped like a condition that is always true must match no row,
    // so no crop takes the name Changed.
    texts[8] = "x' OR '1'='1";
    QVERIFY(plow.UpdateCrop(texts, cropNumbers(), day(2026, 1, 1)));
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops WHERE CropName='Changed'").toInt(), 0);
    prompt.answer(Answer::Yes);
    // Yes is queued, yet no row has this key, so nothing is deleted and tblCrops still exists for
    // the next lines.
    QVERIFY(plow.DeleteCrop("x'); DROP TABLE tblCrops;--"));
    prompt.answer(Answer::Yes);
    QVERIFY(plow.DeleteCrop(evilKey));
    // Only C-1 is left after the evil key's own row has been deleted.
    QCOMPARE(folder.scalar("SELECT CropID FROM tblCrops").toString(), QStringLiteral("C-1"));
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 1);
}

// Two copies of the program saving at once both make the same new key; the second insert
// must fail without a box, so that the window can retry with a fresh key.
void TestPlow::takenKeyIsNotReported_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("setup");
    QTest::newRow("crop") << "tblCrops" << QStringList();
    QTest::newRow("equipment") << "tblEquip" << QStringList();
    QTest::newRow("supplier") << "tblVendors" << QStringList();
    // The duplicate is recreated with VendorID as the table's primary key, so a conflict on the
    // primary key has to be recognised as a taken key too.
    QTest::newRow("supplier key as primary key")
        << "tblVendors"
        << QStringList{"DROP TABLE tblVendors",
                       "CREATE TABLE tblVendors (VendorID TEXT PRIMARY KEY, Supplier TEXT, "
                       "Add1 TEXT, Add2 TEXT, City TEXT, State TEXT, Zip TEXT, Country TEXT, "
                       "Phone1 TEXT, Contact TEXT, Email TEXT, WebURL TEXT, Notes TEXT)"};
}

void TestPlow::takenKeyIsNotReported() {
    QFETCH(QString, table);
    QFETCH(QStringList, setup);
    TempAppFolder folder;
    ScriptedPrompt prompt;
    // The setup statements run before the Plow is made, so it works against the replaced table.
    for (const QString& statement : setup) {
        folder.exec(statement);
    }
    Plow plow;
    // Every table is given the same key, K-1, so the second call always collides with the first.
    const auto add = [&](const QString& name) {
        if (table == "tblCrops") {
            return plow.AddCrop(cropTexts("K-1", name), cropNumbers(), day(2026, 1, 1));
        }
        if (table == "tblEquip") {
            return plow.AddEquipment({"a", name, "c", "d", "e", "f", "g", "K-1"}, {1, 2},
                                     day(2026, 1, 1));
        }
        return plow.AddVendor({name, "", "", "", "", "", "", "", "", "", "", "", "K-1"});
    };
    QVERIFY(add("mine"));
    QVERIFY(!plow.KeyTaken());
    // The collision leaves no box, an empty strFunction and a closed connection. An error that is
    // reported sets strFunction, as otherConstraintFailureStillReports shows.
    QVERIFY(!add("theirs"));
    QVERIFY(plow.KeyTaken());
    QVERIFY(prompt.shown().isEmpty());
    QVERIFY(plow.strFunction.isEmpty());
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM " + table).toInt(), 1);
    QVERIFY(!plow.GetconDataBase()->IsOpen());
    // The next operation starts afresh.
    QVERIFY(plow.LoadCrops());
    QVERIFY(!plow.KeyTaken());
}

void TestPlow::otherConstraintFailureStillReports() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1", "Corn"), cropNumbers(), day(2026, 1, 1)));
    // A repeated key is the silent case, and it sets KeyTaken.
    QVERIFY(!plow.AddCrop(cropTexts("C-1", "Corn"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY(plow.KeyTaken());
    // The table holds one Corn at this point, so the index can be built, and any later Corn breaks
    // it.
    folder.exec("CREATE UNIQUE INDEX OneNamePerKind ON tblCrops (CropName)");
    // Ok is queued for the error box the next failure is expected to show.
    prompt.answer(Answer::Ok);
    // This is a unique violation on a column other than the key: it is reported in a box and
    // KeyTaken stays false, so the window does not retry with a fresh key.
    QVERIFY(!plow.AddCrop(cropTexts("C-2", "Corn"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY(!plow.KeyTaken());
    auto boxes = prompt.takeShown();
    QCOMPARE(boxes.size(), 1);
    // SQLITE_CONSTRAINT_UNIQUE naming the column, or the server's 23505 naming the index.
    QVERIFY(boxes[0].text.startsWith(onServer() ? "ERROR # 23505\r\n" : "ERROR # 2067\r\n"));
    // SQLite names the table and column, while the server names the index in lower case, since
    // unquoted identifiers fold that way.
    QVERIFY(boxes[0].text.contains(onServer() ? "onenameperkind" : "tblCrops.CropName"));
    QVERIFY(boxes[0].text.endsWith("Function: AddCrop"));
    QCOMPARE(plow.strFunction, QStringLiteral("AddCrop"));
    // Neither failed insert left a row, so only the first Corn remains.
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 1);
}

void TestPlow::updateOfUnknownKeySucceedsAndChangesNothing() {
    TempAppFolder folder;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    QStringList texts = cropTexts("", "Other");
    texts[8] = "C-99";
    // The key C-99 matches no row, yet the update reports success. Only Changed() reveals that
    // nothing was written.
    QVERIFY(plow.UpdateCrop(texts, cropNumbers(), day(2026, 1, 1)));
    QCOMPARE(plow.Changed(), 0); // what the windows tell apart from a real update
    QVERIFY(
        plow.UpdateEquipment({"a", "b", "c", "d", "e", "f", "g", "E-9"}, {1, 2}, day(2026, 1, 1)));
    QCOMPARE(plow.Changed(), 0);
    // Twelve texts then the key S-9, which also matches nothing.
    QVERIFY(plow.UpdateVendors(QStringList(12, "x") + QStringList{"S-9"}));
    QCOMPARE(plow.Changed(), 0);
    QCOMPARE(folder.scalar("SELECT CropName FROM tblCrops").toString(), QStringLiteral("Corn"));
    texts[8] = "C-1";
    // The same texts with the real key C-1 change exactly one row.
    QVERIFY(plow.UpdateCrop(texts, cropNumbers(), day(2026, 1, 1)));
    QCOMPARE(plow.Changed(), 1);
}

// With the windows' prefix, the key proposed (the highest ID plus one, read a moment ago) is
// checked again inside the insert's transaction: one taken since, or one behind a key that
// runs ahead of the IDs, moves on to the next free number instead of failing.
void TestPlow::keyIsMadeAgainInsideTheInsert() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    // Taken meanwhile by another copy: the proposal C-1 becomes C-2.
    QVERIFY(plow.AddCrop(cropTexts("C-1", "Mine"), cropNumbers(), day(2026, 1, 1), "C-"));
    QCOMPARE(plow.StoredKey(), QStringLiteral("C-2"));
    QVERIFY(!plow.KeyTaken());
    // A key ahead of the IDs (C-3 under ID 3 would be next): passed over.
    folder.exec("INSERT INTO tblCrops (CropID, CropName) VALUES ('C-4', 'Ahead')");
    // The proposal C-3 is stored as C-5.
    QVERIFY(plow.AddCrop(cropTexts("C-3", "Next"), cropNumbers(), day(2026, 1, 1), "C-"));
    QCOMPARE(plow.StoredKey(), QStringLiteral("C-5"));
    QVERIFY(
        plow.AddEquipment({"a", "b", "c", "d", "e", "f", "g", ""}, {1, 2}, day(2026, 1, 1), "E-"));
    QCOMPARE(plow.StoredKey(), QStringLiteral("E-1"));
    // S-7 is ahead of anything stored in an empty table, so it is kept as proposed.
    QVERIFY(plow.AddVendor(QStringList(12, "x") + QStringList{"S-7"}, "S-"));
    QCOMPARE(plow.StoredKey(), QStringLiteral("S-7")); // a proposal ahead is kept
    QCOMPARE(folder.scalar("SELECT CropID FROM tblCrops WHERE CropName = 'Mine'").toString(),
             QStringLiteral("C-2"));
    QVERIFY(prompt.shown().isEmpty());
}

void TestPlow::updateWritesOnlyOverWhatWasShown_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("crop") << "crop";
    QTest::newRow("equipment") << "equipment";
    QTest::newRow("supplier") << "supplier";
}

// Two people, two connections: the second update of a record, made over what its window
// showed before the first was saved, writes nothing and says so; read afresh, it writes.
void TestPlow::updateWritesOnlyOverWhatWasShown() {
    QFETCH(QString, kind);
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow mine;
    Plow theirs;
    QStringList texts;
    QVector<double> numbers;
    // The three kinds share one body through these two functions. update captures texts and
    // numbers by reference, so each call writes whatever they hold at that moment.
    std::function<sowery::RecordsetPtr(Plow&)> load;
    std::function<bool(Plow&, const sowery::Recordset*)> update;
    // It joins a column that only the other person changes with one that only mine changes, so the
    // read-back string shows whose save landed.
    QString check; // what the other person changed, read back
    if (kind == "crop") {
        QVERIFY(mine.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
        texts = cropTexts("", "Corn");
        texts[8] = "C-1";
        numbers = cropNumbers();
        load = [](Plow& p) { return p.LoadCrop("C-1"); };
        update = [&](Plow& p, const sowery::Recordset* shown) {
            return p.UpdateCrop(texts, numbers, day(2026, 1, 1), shown);
        };
        check = "SELECT Notes || '/' || Yield FROM tblCrops";
    } else if (kind == "equipment") {
        texts = QStringList{"Tractor", "Big Red", "Acme", "d", "s", "m", "barn", "E-1"};
        numbers = {100, 50};
        QVERIFY(mine.AddEquipment(texts, numbers, day(2026, 1, 1)));
        load = [](Plow& p) { return p.LoadEquipment("E-1"); };
        update = [&](Plow& p, const sowery::Recordset* shown) {
            return p.UpdateEquipment(texts, numbers, day(2026, 1, 1), shown);
        };
        check = "SELECT Location || '/' || CurrentValue FROM tblEquip";
    } else {
        texts = QStringList(12, "x") + QStringList{"S-1"};
        QVERIFY(mine.AddVendor(texts));
        load = [](Plow& p) { return p.LoadVendor("S-1"); };
        update = [&](Plow& p, const sowery::Recordset* shown) {
            return p.UpdateVendors(texts, shown);
        };
        check = "SELECT Notes || '/' || Email FROM tblVendors";
    }
    // mine reads the record before theirs saves. This record set stands for what my window is
    // still showing.
    const sowery::RecordsetPtr shown = load(mine);
    QVERIFY(shown && shown->RecordCount() == 1);
    // The other person saves first, changing one column only.
    if (kind == "crop") {
        numbers[7] = 42; // a yield
    } else if (kind == "equipment") {
        numbers[1] = 42;
    } else {
        texts[9] = "42";
    }
    // theirs reads afresh and then updates over that, so its save goes through and sets one column
    // to 42.
    QVERIFY(update(theirs, load(theirs).get()));
    QVERIFY(!theirs.ChangedMeanwhile());
    const QString theirsStored = folder.scalar(check).toString();
    // Mine, over what my window showed: refused, silently (the window tells the user).
    if (kind == "crop") {
        // Mine sets that column back to its shown value and changes another. Comparing against the
        // shown record finds the 42 and refuses the save.
        numbers[7] = 0;
        texts[6] = "mine";
    } else if (kind == "equipment") {
        numbers[1] = 50;
        texts[6] = "mine";
    } else {
        texts[9] = "x";
        texts[11] = "mine";
    }
    QVERIFY(!update(mine, shown.get()));
    QVERIFY(mine.ChangedMeanwhile());
    QVERIFY(prompt.shown().isEmpty());
    // The stored row is exactly what theirs saved. Nothing of mine got through, not even the
    // untouched column.
    QCOMPARE(folder.scalar(check).toString(), theirsStored);
    // Read afresh (what the window shows after the refusal), it writes mine on purpose.
    QVERIFY(update(mine, load(mine).get()));
    QVERIFY(!mine.ChangedMeanwhile());
    QCOMPARE(mine.Changed(), 1);
    QVERIFY(folder.scalar(check).toString().startsWith("mine/"));
}

void TestPlow::deleteAsksBeforeCommit_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("question");
    QTest::addColumn<sowery::Answer>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("rowsLeft");
    // "crop unknown yes" shows that confirming a delete of a key that is not stored still returns
    // true, while the table keeps its one row.
    QTest::newRow("crop no") << "tblCrops"
                             << "C-1"
                             << "Delete this Crop Record?" << Answer::No << false << 1;
    QTest::newRow("crop yes") << "tblCrops"
                              << "C-1"
                              << "Delete this Crop Record?" << Answer::Yes << true << 0;
    QTest::newRow("crop unknown yes") << "tblCrops"
                                      << "C-7"
                                      << "Delete this Crop Record?" << Answer::Yes << true << 1;
    QTest::newRow("equipment yes") << "tblEquip"
                                   << "E-1"
                                   << "Delete this Equipment Record?" << Answer::Yes << true << 0;
    QTest::newRow("supplier no") << "tblVendors"
                                 << "S-1"
                                 << "Delete this Supplier Record?" << Answer::No << false << 1;
}

void TestPlow::deleteAsksBeforeCommit() {
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, question);
    QFETCH(sowery::Answer, answer);
    QFETCH(bool, result);
    QFETCH(int, rowsLeft);
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY(plow.AddEquipment({"a", "b", "c", "d", "e", "f", "g", "E-1"}, {1, 2}, day(2026, 1, 1)));
    QVERIFY(plow.AddVendor(QStringList(12, "x") + QStringList{"S-1"}));
    // One answer is queued for the single question every delete asks, whatever key is given.
    prompt.answer(answer);
    bool ok = false;
    if (table == "tblCrops") {
        ok = plow.DeleteCrop(key);
    } else if (table == "tblEquip") {
        ok = plow.DeleteEquipment(key);
    } else {
        ok = plow.DeleteVendor(key);
    }
    QCOMPARE(ok, result);
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM " + table).toInt(), rowsLeft);
    // The same box whatever the answer or key: a warning title, the two-line text, a question
    // icon, Yes and No, with No as the default.
    const auto boxes = prompt.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("** WARNING **"));
    QCOMPARE(boxes[0].text, question + "\r\n\r\nOnce deleted it can't be recovered!");
    QCOMPARE(boxes[0].icon, sowery::Icon::Question);
    QCOMPARE(boxes[0].buttons, sowery::Buttons::YesNo);
    QCOMPARE(boxes[0].defaultButton, Answer::No);
}

void TestPlow::refreshFiles_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("id");
    // With the two crops, one supplier and no equipment set up below, types 1 to 4 list 2, 0, 1
    // and 1 rows. Types 0 and 5 are outside that range and yield no record set.
    QTest::addColumn<int>("rows"); // -1: no record set
    QTest::newRow("0") << 0 << "" << -1;
    QTest::newRow("5") << 5 << "" << -1;
    QTest::newRow("crops") << 1 << "" << 2;
    QTest::newRow("crops, id ignored") << 1 << "C-1" << 2;
    QTest::newRow("equipment") << 2 << "" << 0;
    QTest::newRow("suppliers") << 3 << "" << 1;
    QTest::newRow("crops with yield") << 4 << "" << 1;
}

void TestPlow::refreshFiles() {
    QFETCH(int, type);
    QFETCH(QString, id);
    QFETCH(int, rows);
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY(plow.AddCrop(cropTexts("C-2"), cropNumbers(), day(2026, 1, 1)));
    QStringList texts = cropTexts("", "Corn");
    texts[8] = "C-2";
    // The eighth number, 40.5, is C-2's yield. This makes C-2 the one row type 4 returns.
    QVERIFY(plow.UpdateCrop(texts, {1, 2, 3, 4, 5, 6, 7, 40.5}, day(2026, 1, 1)));
    QVERIFY(plow.AddVendor(QStringList(12, "x") + QStringList{"S-1"}));
    auto rs = plow.RefreshFiles(type, id);
    if (rows < 0) {
        QVERIFY(!rs);
    } else {
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), rows);
        // An empty record set is at both ends at once; one with rows is at neither.
        QCOMPARE(rs->IsEOF() && rs->IsBOF(), rows == 0);
    }
    QVERIFY(prompt.shown().isEmpty());
}

void TestPlow::datesComeBackAsDates() {
    TempAppFolder folder;
    Plow plow;
    QVERIFY(
        plow.AddCrop(cropTexts("C-1"), cropNumbers(), QDateTime(QDate(1999, 12, 31), QTime(0, 0))));
    QVERIFY(plow.AddEquipment({"a", "b", "c", "d", "e", "f", "g", "E-1"}, {1, 2},
                              QDateTime(QDate(2001, 2, 3), QTime(14, 5, 6))));
    auto crops = plow.LoadCrops();
    // A date-only column comes back as a QDate, not as text or a QDateTime.
    QCOMPARE(crops->Fields("PlantDate").typeId(), QMetaType::QDate);
    QCOMPARE(crops->Fields("PlantDate").toDate(), QDate(1999, 12, 31));
    auto equip = plow.LoadEquip();
    // BuyDate keeps its time of day, 14:05:06, through the round trip.
    QCOMPARE(equip->Fields("BuyDate").toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(14, 5, 6)));
}

// A long list repeats texts down its columns, and then breaks the run; a stored date text
// may not be a date. Every cell comes back as stored, whatever came before it.
void TestPlow::longListsComeBackCellForCell() {
    TempAppFolder folder;
    const QString longNote = QString(70, QLatin1Char('n'));
    struct Row {
        QString key;
        QVariant units;  // a run, broken now and then, a null and an empty text among them
        QVariant notes;  // different in every row, or a long text again and again
        QVariant stored; // PlantDate as stored
        QVariant read;   // and as it comes back
    };
    QVector<Row> expected;
    for (int i = 0; i < 120; ++i) {
        Row r;
        r.key = QStringLiteral("C-%1").arg(i);
        // These branches are tested in order. Row 5 is Bushel, rows 7, 36, 65 and 94 are null,
        // rows 11, 42, 73 and 104 are empty, unless an earlier branch takes them first. Otherwise
        // the units are Pounds before row 60 and Pound after it, so runs break at irregular
        // places.
        r.units = i % 17 == 5    ? QVariant(QStringLiteral("Bushel"))
                  : i % 29 == 7  ? QVariant()
                  : i % 31 == 11 ? QVariant(QString(""))
                  : i < 60       ? QVariant(QStringLiteral("Pounds"))
                                 : QVariant(QStringLiteral("Pound"));
        // Distinct notes up to row 49, then the same 70-character text on every row after.
        r.notes = i < 50 ? QVariant(QStringLiteral("note %1").arg(i)) : QVariant(longNote);
        r.stored = QStringLiteral("2026-05-01");
        r.read = QDate(2026, 5, 1);
        expected << r;
    }
    // Each pair is a stored text and its expected read. Impossible dates such as "2026-02-30" stay
    // text, a text carrying a time comes back as a QDateTime, and an empty text stays an empty
    // text.
    const QList<QPair<QString, QVariant>> dates{
        {"2026-02-30", "2026-02-30"},
        {"0000-01-01", "0000-01-01"},
        {"2026-5-01x", "2026-5-01x"},
        {"2026-05-01 07:08:09", QDateTime(QDate(2026, 5, 1), QTime(7, 8, 9))},
        {"1999-12-31", QDate(1999, 12, 31)},
        {"", ""}};
    for (int d = 0; d < dates.size(); ++d) {
        expected[70 + d].stored = dates[d].first;
        expected[70 + d].read = dates[d].second;
    }
    // A null date in the middle of a run of valid ones must come back null.
    expected[90].stored = QVariant();
    expected[90].read = QVariant();
    for (const Row& r : expected) {
        // The rows are written with bound parameters around the library, so null, empty and odd
        // date texts arrive exactly as set.
        folder.exec("INSERT INTO tblCrops (CropID, Units, Notes, PlantDate) VALUES (?, ?, ?, ?)",
                    {r.key, r.units, r.notes, r.stored});
    }
    Plow plow;
    const auto crops = plow.LoadCrops();
    QVERIFY(crops);
    QCOMPARE(crops->RecordCount(), expected.size());
    // The rows are matched by key, not by position, so the order the record set returns does not
    // matter.
    QHash<QString, int> at;
    for (int i = 0; i < expected.size(); ++i) {
        at.insert(expected[i].key, i);
    }
    const auto same = [](const QVariant& got, const QVariant& want) {
        // QVariant equality alone may count differently typed or null values as equal. Checking
        // the type and nullness too keeps a date text, a date and an empty text from passing for
        // one another.
        return got.typeId() == want.typeId() && got == want && got.isNull() == want.isNull();
    };
    for (; !crops->IsEOF(); crops->MoveNext()) {
        const Row& r = expected[at.value(crops->Fields("CropID").toString(), -1)];
        const QByteArray where = r.key.toUtf8();
        QVERIFY2(same(crops->Fields("Units"), r.units), where);
        QVERIFY2(same(crops->Fields("Notes"), r.notes), where);
        QVERIFY2(same(crops->Fields("PlantDate"), r.read), where);
    }
}

// The report data source reads whole tables row by row on a connection it keeps open.
void TestPlow::streamedRowsEqualTheRecordsetOnAKeptConnection() {
    TempAppFolder folder;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(1999, 12, 31)));
    QVERIFY(plow.AddCrop(cropTexts("C-2"), cropNumbers(), day(2026, 1, 1)));
    // A connection of the test's own, built from the Plow's connection string, that stays open
    // across both rounds the way a report data source's would.
    sowery::Connection con(plow.GetstrConnect());
    const QString select = "SELECT CropID, PlantDate, Yield, SeedNumber FROM tblCrops";
    for (int round = 0; round < 2; ++round) {
        con.Begin(false);
        QStringList names;
        QList<QVariantList> rows;
        // The first callback receives the column names once, and the second receives each row's
        // cells as they are read.
        con.Each(select, {},
                 {[&](const QStringList& n) { names = n; },
                  [&](const QVector<QVariant>& cells) { rows.append(cells.toList()); }});
        // The same query read whole within the same transaction, as the reference for the streamed
        // cells.
        const auto whole = con.Execute(select, {});
        con.CommitTrans();
        QVERIFY(con.IsOpen()); // kept open for the next report
        QCOMPARE(names, QStringList({"CropID", "PlantDate", "Yield", "SeedNumber"}));
        QCOMPARE(rows.size(), 2);
        // The second row is C-2, so its PlantDate must stream as a QDate just as the record set
        // gives it.
        QCOMPARE(rows[1][1].typeId(), QMetaType::QDate);
        // The streamed rows and the record set advance side by side, and every cell must agree by
        // column name.
        for (int r = 0; r < rows.size(); ++r, whole->MoveNext()) {
            for (int c = 0; c < names.size(); ++c) {
                QCOMPARE(rows[r][c], whole->Fields(names[c]));
            }
        }
    }
    con.Close();
    QVERIFY(!con.IsOpen());
}

// The file engine keeps its last statement prepared for the next run of the same text.
// Kept or not, a statement must leave nothing held once the call returns, must not be
// pulled from under a query still handing out rows, and must see tables changed since.
void TestPlow::statementRunAgainHoldsNothingAndFollowsTheTables() {
    TempAppFolder folder;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY(plow.AddCrop(cropTexts("C-2"), cropNumbers(), day(2026, 1, 2)));
    sowery::Connection con(plow.GetstrConnect());
    const QString keys = "SELECT CropID FROM tblCrops ORDER BY CropID";
    const QString count = "SELECT COUNT(*) AS N FROM tblCrops";
    con.Begin(false);
    // Each row's sink runs the same query and another one on the same connection (the
    // server's streamed rows leave its connection busy until they end, so the file only).
    if (!folder.onServer()) {
        QStringList outer;
        QList<qint64> inner;
        // The sink runs while the outer query still has a row to hand out. Running the same keys
        // text inside it cannot reuse the statement still in use, yet both queries must give their
        // full results.
        con.Each(keys, {}, {{}, [&](const QVector<QVariant>& cells) {
                                outer << cells[0].toString();
                                inner << con.Execute(count, {})->Fields("N").toLongLong();
                                QCOMPARE(con.Execute(keys, {})->RecordCount(), 2);
                            }});
        QCOMPARE(outer, QStringList({"C-1", "C-2"}));
        // Both inner counts are 2, since nothing is written during the read.
        QCOMPARE(inner, QList<qint64>({2, 2}));
        // A failed run leaves the statement fit for the next.
        QVERIFY_THROWS_EXCEPTION(sowery::StatementError, con.Execute(count, {1}));
        QCOMPARE(con.Execute(count, {})->Fields("N").toLongLong(), 2);
    }
    con.CommitTrans();
    QVERIFY(con.IsOpen());

    // Another program writes, then folds the log into the file: no snapshot is left on
    // the kept connection to hold that up.
    QVERIFY(plow.AddCrop(cropTexts("C-3"), cropNumbers(), day(2026, 1, 3)));
    if (!folder.onServer()) {
        // Its first column says whether a reader kept the log from being emptied.
        QCOMPARE(folder.scalar("PRAGMA wal_checkpoint(TRUNCATE)").toInt(), 0);
        QCOMPARE(QFileInfo(folder.databasePath() + "-wal").size(), 0);
    }
    // The tables change under the kept statement: its next run sees the new column.
    const QString every = "SELECT * FROM tblCrops";
    QStringList before;
    QStringList after;
    con.Begin(false);
    const auto skip = [](const QVector<QVariant>&) {};
    con.Each(every, {}, {[&](const QStringList& n) { before = n; }, skip});
    con.CommitTrans();
    // The column is added on another connection between two runs of the same SELECT on con.
    folder.exec("ALTER TABLE tblCrops ADD COLUMN extra INTEGER");
    con.Begin(false);
    con.Each(every, {}, {[&](const QStringList& n) { after = n; }, skip});
    con.CommitTrans();
    // The second run lists every column of the first, followed by extra.
    QCOMPARE(after, before + QStringList{"extra"});
    con.Close();
}

void TestPlow::rejectedStatementReportsAndRecovers() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    // Once Misc has been dropped, AddCrop's insert names a column that no longer exists and is
    // rejected.
    folder.exec("ALTER TABLE tblCrops DROP COLUMN Misc");
    // Ok is queued for the error box.
    prompt.answer(Answer::Ok);
    QVERIFY(!plow.AddCrop(cropTexts("C-2"), cropNumbers(), day(2026, 1, 1)));
    const auto boxes = prompt.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("sowery"));
    QCOMPARE(boxes[0].icon, sowery::Icon::Critical);
    QCOMPARE(boxes[0].buttons, sowery::Buttons::Ok);
    // Split on CRLF, the report has five lines: an error number, a blank line, the engine's text
    // naming Misc, a fixed line and the function name.
    const QStringList lines = boxes[0].text.split("\r\n");
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("ERROR # "));
    // mid(8) skips the eight characters of "ERROR # ". The rest must be a nonzero number.
    QVERIFY(lines[0].mid(8).toInt() != 0);
    QVERIFY(lines[1].isEmpty());
    QVERIFY(lines[2].contains("Misc"));
    QCOMPARE(lines[3], QStringLiteral("In the Dynamic Link Library"));
    QCOMPARE(lines[4], QStringLiteral("Function: AddCrop"));
    QCOMPARE(plow.strFunction, QStringLiteral("AddCrop"));
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 1);
    // The same object opens afresh for the next operation.
    QVERIFY(plow.AddVendor(QStringList(12, "x") + QStringList{"S-1"}));
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblVendors").toInt(), 1);
    QVERIFY(!plow.GetconDataBase()->IsOpen());
}

void TestPlow::rejectedProfileStatementUsesShortReport() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    // With Zip gone, the profile insert fails.
    folder.exec("ALTER TABLE tblConfig DROP COLUMN Zip");
    prompt.answer(Answer::Ok);
    // Eleven texts, the same count configCountryAndZipKeepTheirColumns passes.
    QVERIFY(!plow.AddConfig(QStringList(11, "a")));
    const auto boxes = prompt.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("sowery"));
    QCOMPARE(boxes[0].icon, sowery::Icon::None);
    // The profile report is a single line, "ERROR: n  -  text", with no icon and no function name,
    // so strFunction stays empty.
    QVERIFY(QRegularExpression("^ERROR: \\d+  -  .*Zip").match(boxes[0].text).hasMatch());
    QVERIFY(plow.strFunction.isEmpty());
}

void TestPlow::queryOnBrokenTableShowsNothing() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    folder.exec("ALTER TABLE tblCrops DROP COLUMN Location");
    // LoadCrops selects the dropped column and returns nothing, with no box.
    QVERIFY(!plow.LoadCrops());
    // The type 1 list does not name Location, so it still reads.
    QVERIFY(plow.RefreshFiles(1)); // names no missing column
    QVERIFY(prompt.shown().isEmpty());
}

void TestPlow::missingFileFailsSilentlyAndIsNotCreated() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    // The database is removed after the Plow is made, so each call below meets no file.
    folder.removeDatabase();
    QVERIFY(!plow.LoadCrops());
    QVERIFY(!plow.RefreshFiles(1));
    // Writes, fetches and deletes throw ConnectionError instead of creating a new empty file. The
    // delete throws before asking its question, since no answer was queued and no box appears.
    QVERIFY_THROWS_EXCEPTION(sowery::ConnectionError,
                             plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY_THROWS_EXCEPTION(sowery::ConnectionError, plow.FetchCropID());
    QVERIFY_THROWS_EXCEPTION(sowery::ConnectionError, plow.DeleteCrop("C-1"));
    QVERIFY(!folder.databaseExists());
    QVERIFY(prompt.shown().isEmpty());
}

void TestPlow::lockedFileFailsSilentlyAndLosesNothing() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    {
        // Everything below runs while q holds a transaction. COMMIT and the end of the block
        // release it.
        OtherConnection q(folder);
        // On the file, BEGIN IMMEDIATE takes the write lock at once. On the server, a plain BEGIN
        // and the advisory lock below hold the writers' turn.
        QVERIFY(q.exec(onServer() ? "BEGIN" : "BEGIN IMMEDIATE"));
        if (onServer()) {
            // Another copy of the program in the middle of a save holds the writers' turn.
            QVERIFY(q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)")
                               .arg(sowery::PgEngine::WriterLock)));
        }
        // An uncommitted row of the other program's, used to prove that it survives the Plow's
        // failed attempts.
        QVERIFY(q.exec("INSERT INTO tblCrops (CropID, CropName) VALUES ('C-2', 'theirs')"));
        // Both the insert and the update throw instead of waiting forever or showing a box.
        QVERIFY_THROWS_EXCEPTION(sowery::ConnectionError,
                                 plow.AddCrop(cropTexts("C-3"), cropNumbers(), day(2026, 1, 1)));
        QStringList texts = cropTexts("", "Mine");
        texts[8] = "C-1";
        QVERIFY_THROWS_EXCEPTION(sowery::ConnectionError,
                                 plow.UpdateCrop(texts, cropNumbers(), day(2026, 1, 1)));
        QVERIFY(prompt.shown().isEmpty());
        QVERIFY(q.exec("COMMIT"));
    }
    // After the commit, C-1 still has its first name, since the update never ran, and the other
    // program's C-2 is stored.
    const auto stored = folder.rows("SELECT CropID, CropName FROM tblCrops ORDER BY ID");
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0], QVariantList({"C-1", "Corn"}));
    QCOMPARE(stored[1], QVariantList({"C-2", "theirs"}));
    // With the lock gone, the key refused a moment ago saves normally.
    QVERIFY(plow.AddCrop(cropTexts("C-3"), cropNumbers(), day(2026, 1, 1)));
}

// The highest-identifier queries meet a held file at their start, as the writes do: no
// box, a ConnectionError the window turns into "not saved".
void TestPlow::highestIdentifierOnHeldFileFailsSilently_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("FetchCropID") << 0;
    QTest::newRow("FetchEquipID") << 1;
    QTest::newRow("FetchVendorID") << 2;
}

void TestPlow::highestIdentifierOnHeldFileFailsSilently() {
    QFETCH(int, which);
    // An array of pointers to member, indexed by the data row's number, so one body tests all
    // three fetches.
    sowery::RecordsetPtr (Plow::*const fetches[])() = {&Plow::FetchCropID, &Plow::FetchEquipID,
                                                       &Plow::FetchVendorID};
    const auto fetch = fetches[which];
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    {
        OtherWriter other(folder);
        // Left at 0 if nothing is thrown, so a fetch that succeeded despite the lock fails the
        // comparison.
        int number = 0;
        try {
            (plow.*fetch)();
        } catch (const sowery::ConnectionError& e) {
            number = e.error().number;
        }
        QCOMPARE(number, busyNumber());
        QVERIFY(prompt.shown().isEmpty());
        QVERIFY(!plow.GetconDataBase()->IsOpen());
    }
    // Once the other writer is destroyed at the end of the block, the same fetch works.
    QVERIFY((plow.*fetch)());
}

void TestPlow::connectionStringValues_data() {
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("expected");
    // Value reads one keyword from a semicolon-separated connection string. The rows show that
    // keywords match without regard to case and to blanks around the equals sign, and that values
    // are trimmed. Double or single quotes may enclose a value holding semicolons, with doubled
    // quotes standing for one. A keyword written inside another key's quoted value does not count,
    // and a keyword that is absent gives an empty string.
    QTest::newRow("plain") << "Provider=QSQLITE;User ID=;Data Source=/a/b.mgr;X=1;"
                           << "Data Source"
                           << "/a/b.mgr";
    QTest::newRow("empty value") << "Provider=QSQLITE;User ID=;Data Source=/a;"
                                 << "User ID"
                                 << "";
    QTest::newRow("blanks around, any case") << "data source =  /a b  ; X=1"
                                             << "Data Source"
                                             << "/a b";
    QTest::newRow("double quotes") << R"(Data Source="/a;b ""c"" d";X=1)"
                                   << "Data Source"
                                   << R"(/a;b "c" d)";
    QTest::newRow("single quotes") << "Data Source='/it''s;x' ;X=1"
                                   << "Data Source"
                                   << "/it's;x";
    QTest::newRow("quoted value hides a keyword") << R"(X="Data Source=/no;";Data Source=/yes)"
                                                  << "Data Source"
                                                  << "/yes";
    QTest::newRow("absent") << "Provider=QSQLITE;"
                            << "Data Source"
                            << "";
}

void TestPlow::connectionStringValues() {
    QFETCH(QString, connect);
    QFETCH(QString, keyword);
    QFETCH(QString, expected);
    // A static function, tested without any folder or Plow.
    QCOMPARE(sowery::Connection::Value(connect, keyword), expected);
}

// Whatever the grower named the folder the program lies in, its records are written and
// read there, and nothing is made anywhere else.
void TestPlow::anyFolderNameWorks_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("semicolon") << "Farm;2026";
    QTest::newRow("connection string inside") << "x;Data Source=elsewhere.mgr;y=";
    QTest::newRow("starts with a double quote") << R"("Quoted" "farm")";
    QTest::newRow("quotes and semicolons") << R"(a;"b";c=""d)";
    QTest::newRow("starts with an apostrophe") << "'s Farm";
    QTest::newRow("apostrophe inside") << "Ann's Farm";
    QTest::newRow("blanks, one at the end") << "North  Field ";
    QTest::newRow("blank at the start") << " North";
    QTest::newRow("percent") << "100% organic %3B";
    QTest::newRow("question mark") << "why?mode=ro&cache=shared";
    QTest::newRow("hash") << "#1 field";
    QTest::newRow("looks like a URI") << "file:farm.mgr?mode=memory";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Grüne Äcker – 農場 \U0001F331");
    QTest::newRow("tab and line break") << "a\tb\nc";
}

void TestPlow::anyFolderNameWorks() {
    QFETCH(QString, name);
    // The name becomes the program's folder, under the temporary root.
    TempAppFolder folder(name);
    ScriptedPrompt prompt;
    Plow plow;
    // The data source is the file's real path, so the name's semicolons, quotes and equals signs
    // are not read as connection-string syntax.
    QCOMPARE(plow.GetconDataBase()->DataSource(), folder.databasePath());
    QVERIFY(plow.AddCrop(cropTexts("C-1", "Corn"), cropNumbers(), day(2026, 1, 1)));
    auto rs = plow.LoadCrops();
    QVERIFY(rs);
    QCOMPARE(rs->RecordCount(), 1);
    QCOMPARE(rs->Fields("CropName").toString(), QStringLiteral("Corn"));
    QCOMPARE(plow.FetchCropID()->Fields("NewCropID").toInt(), 1);
    QCOMPARE(folder.scalar("SELECT CropID FROM tblCrops").toString(), QStringLiteral("C-1"));
    // The root holds only the named folder, so no file was created under a name cut short at a
    // special character.
    QCOMPARE(QDir(folder.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{name});
    // The file, and the log and index of its write-ahead-log mode, which the test's own
    // connection keeps open: all under the file's true name.
    QCOMPARE(QDir(folder.path() + "/toolshed").entryList(QDir::Files | QDir::Hidden),
             QStringList({"harvo.mgr", "harvo.mgr-shm", "harvo.mgr-wal"}));
    QVERIFY(prompt.shown().isEmpty());
}

// Every window that opens makes a Plow: one that goes away leaves nothing open or
// registered, whatever its operations did.
void TestPlow::plowsReleaseEverythingTheyOpened() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 0);
    // Trace of the five kinds: i%5 == 1 stores C-i; i%5 == 3 repeats the key stored two rounds
    // earlier and fails silently; i%5 == 4 asks to delete C-(i-3) and is answered No, showing one
    // box. Each round's Plow is destroyed when the lambda returns.
    const auto work = [&](int i) {
        Plow plow;
        switch (i % 5) {
        case 0:
            QVERIFY(plow.LoadCrops());
            break;
        case 1:
            QVERIFY(plow.AddCrop(cropTexts(QStringLiteral("C-%1").arg(i)), cropNumbers(),
                                 day(2026, 1, 1)));
            break;
        case 2:
            QVERIFY(plow.FetchCropID());
            break;
        case 3: // the key of the previous round's insert: taken
            QVERIFY(!plow.AddCrop(cropTexts(QStringLiteral("C-%1").arg(i - 2)), cropNumbers(),
                                  day(2026, 1, 1)));
            break;
        default:
            prompt.answer(Answer::No);
            QVERIFY(!plow.DeleteCrop(QStringLiteral("C-%1").arg(i - 3)));
            break;
        }
    };
    // Five warm-up rounds, one of each kind, before anything is counted, so connections or
    // sessions kept for reuse are already in place.
    for (int i = 0; i < 5; ++i) {
        work(i);
    }
    const QStringList registered = QSqlDatabase::connectionNames();
    // On the server: the sessions on the test's database.
    const char* sessions =
        "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()";
    const auto before = openDescriptors(folder.path());
    // On the file, exactly one descriptor under the folder belongs to the test's own connection.
    // On the server, none.
    QCOMPARE(before.second, onServer() ? 0 : 1); // the test's own connection to the file
    // The test's own session, and at most one kept for the next operation.
    const int sessionsBefore = onServer() ? folder.scalar(sessions).toInt() : 0;
    QVERIFY(sessionsBefore <= 2);
    // Two hundred more rounds, forty of each kind, must change neither descriptor count.
    for (int i = 5; i < 205; ++i) {
        work(i);
    }
    QCOMPARE(openDescriptors(folder.path()), before);
    if (onServer()) { // a session ends a moment after its client closed it
        // QTRY_COMPARE retries for a while, since an ended session leaves pg_stat_activity a
        // moment after its client closes.
        QTRY_COMPARE(folder.scalar(sessions).toInt(), sessionsBefore);
    }
    QCOMPARE(QSqlDatabase::connectionNames(), registered);
    // Rounds 0 to 204 include i%5 == 1 forty-one times (1, 6, ..., 201) and i%5 == 4 forty-one
    // times (4, 9, ..., 204): 41 stored crops, and 41 delete questions as the only boxes.
    QCOMPARE(prompt.takeShown().size(), 41);
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 41);
}

// The schema tool takes one path; options are never taken for a file name.
void TestPlow::mkharvoArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("usageOut");
    QTest::addColumn<bool>("usageErr");
    QTest::addColumn<QStringList>("filesAfter");
    // Help is given wherever --help appears and exits 0 to standard output. Any other option, a
    // lone dash, no path or two paths exits 2 with usage on standard error and creates nothing. A
    // path, however odd, is created as a literal file name.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << true << false << QStringList();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true << false << QStringList();
    QTest::newRow("help after a path")
        << QStringList{"x.mgr", "--help"} << 0 << true << false << QStringList();
    QTest::newRow("unknown option")
        << QStringList{"--force"} << 2 << false << true << QStringList();
    QTest::newRow("lone dash") << QStringList{"-"} << 2 << false << true << QStringList();
    QTest::newRow("option before a path")
        << QStringList{"-v", "x.mgr"} << 2 << false << true << QStringList();
    QTest::newRow("no path") << QStringList() << 2 << false << true << QStringList();
    QTest::newRow("two paths") << QStringList{"a.mgr", "b.mgr"} << 2 << false << true
                               << QStringList();
    QTest::newRow("plain path") << QStringList{"harvo.mgr"} << 0 << false << false
                                << QStringList{"harvo.mgr"};
    QTest::newRow("path that looks like a URI")
        << QStringList{"file:odd.mgr?mode=memory#1"} << 0 << false << false
        << QStringList{"file:odd.mgr?mode=memory#1"};
    QTest::newRow("existing file left alone")
        << QStringList{"kept.mgr"} << 0 << false << false << QStringList{"kept.mgr"};
}

void TestPlow::mkharvoArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, usageOut);
    QFETCH(bool, usageErr);
    QFETCH(QStringList, filesAfter);
    // The tool is looked for relative to the test binary's folder, and a clear failure says where.
    const QString program = QCoreApplication::applicationDirPath() + "/../sowery/mkharvo";
    QVERIFY2(QFileInfo::exists(program), qPrintable("no mkharvo at " + program));
    QTemporaryDir work;
    const QByteArray kept = "a grower's own file, not to be touched";
    // For this row a file already exists under the requested name. The tool must exit 0 and leave
    // its bytes alone.
    if (QTest::currentDataTag() == QByteArray("existing file left alone")) {
        QFile file(work.filePath("kept.mgr"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    QProcess tool;
    tool.setWorkingDirectory(work.path());
    tool.start(program, arguments);
    // Up to sixty seconds. A tool that hangs fails here instead of stalling the run.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), exitCode);
    QCOMPARE(tool.readAllStandardOutput().startsWith("usage: mkharvo PATH"), usageOut);
    QCOMPARE(tool.readAllStandardError().contains("usage: mkharvo PATH"), usageErr);
    // The working directory must hold exactly the expected files: nothing after a refusal, only
    // the named file after success.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             filesAfter);
    if (filesAfter.isEmpty()) {
        return;
    }
    const QString path = work.filePath(filesAfter[0]);
    if (filesAfter[0] == "kept.mgr") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), kept);
        return;
    }
    // QuoteValue wraps the path so that characters such as '?', '#' and ':' in it are not parsed
    // as connection-string syntax.
    sowery::Connection made("Data Source=" + sowery::Connection::QuoteValue(path));
    made.OpenAndBegin(false);
    const auto rs = made.Execute("SELECT COUNT(*) AS n FROM tblCrops", {});
    QVERIFY(rs);
    // The new file has the crops table, and it is empty.
    QCOMPARE(rs->Fields("n").toInt(), 0);
    made.Close();
}

// Without a folder named by the program, the database is looked for beside the library,
// as on a grower's machine where both sit in the program's folder.
void TestPlow::defaultFolderIsTheLibrarysOwn() {
    // An empty folder resets the setting to the default, which is what this test checks.
    sowery::Plow::SetApplicationFolder(QString());
    const QString folder = sowery::Plow::ApplicationFolder();
    QVERIFY(!folder.isEmpty());
    // The default folder is the one holding the shared library, and the failure message shows
    // which folder was looked in.
    QVERIFY2(!QDir(folder).entryList({QStringLiteral("libsowery.so*")}).isEmpty(),
             qPrintable(folder));
    sowery::Plow plow;
    // The file is expected at toolshed/harvo.mgr under that folder.
    QVERIFY(plow.GetstrConnect().contains(folder + QStringLiteral("/toolshed/harvo.mgr")));
}

// Copies of the program saving 500 crops each at the same moment, each with the new-key
// rule and the windows' retry: every key distinct, every save stored, no box. On the
// server, VACUUM and ANALYZE of the tables meanwhile refuse no save, and with three
// writers none waits past its turn.
void TestPlow::writersGetDistinctKeysAndLoseNothing_data() {
    QTest::addColumn<QStringList>("writers");
    QTest::addColumn<bool>("maintenance"); // VACUUM (ANALYZE) and ANALYZE in a loop
    QTest::newRow("two") << QStringList{"one", "two"} << false;
    QTest::newRow("three") << QStringList{"one", "two", "three"} << false;
    QTest::newRow("two during VACUUM and ANALYZE") << QStringList{"one", "two"} << true;
}

void TestPlow::writersGetDistinctKeysAndLoseNothing() {
    QFETCH(QStringList, writers);
    QFETCH(bool, maintenance);
    // Only the server has maintenance commands that run beside the writers, so that row is skipped
    // on the file.
    if (maintenance && !onServer()) {
        QSKIP("the file has no VACUUM running beside the program");
    }
    TempAppFolder folder;
    const QString program = QCoreApplication::applicationDirPath() + "/plowwriter";
    QVERIFY2(QFileInfo::exists(program), qPrintable("no plowwriter at " + program));
    const int count = 500;
    // The writer is given "-" on the file, or the server's connection on PostgreSQL.
    const QString url = folder.onServer() ? folder.serverConnection() : QStringLiteral("-");
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& name : writers) {
        processes.push_back(std::make_unique<QProcess>());
        // Each writer starts with the folder, the connection, how many crops to save and its own
        // name. Its crops carry that name, which the counts below rely on.
        processes.back()->start(program, {folder.path(), url, QString::number(count), name});
    }
    int maintained = 0;
    if (maintenance) {
        OtherConnection administrator(folder);
        // waitForFinished(0) lets a process's state catch up without blocking, so the loop keeps
        // maintaining for as long as any writer runs.
        const auto running = [&] {
            return std::any_of(processes.begin(), processes.end(), [](const auto& p) {
                return !p->waitForFinished(0) && p->state() != QProcess::NotRunning;
            });
        };
        while (running()) {
            QVERIFY(administrator.exec("VACUUM (ANALYZE) tblCrops"));
            QVERIFY(administrator.exec("ANALYZE tblCrops"));
            ++maintained;
        }
    }
    for (const auto& writer : processes) {
        // One that ended during the maintenance loop has been seen to end already.
        QVERIFY(writer->state() == QProcess::NotRunning || writer->waitForFinished(120000));
        const QByteArray out = writer->readAllStandardOutput();
        // A failing writer's own output is shown with the failure.
        QVERIFY2(writer->exitStatus() == QProcess::NormalExit && writer->exitCode() == 0,
                 (out + writer->readAllStandardError()).constData());
        qInfo("%s", out.trimmed().constData());
    }
    if (maintenance) {
        qInfo("VACUUM (ANALYZE) and ANALYZE ran %d times meanwhile", maintained);
        // At least one round of maintenance must have overlapped the writers, or this row would
        // prove nothing about them.
        QVERIFY(maintained > 0);
    }
    // For example, three writers make 1500 rows, and all 1500 keys must differ.
    const int all = count * static_cast<int>(writers.size());
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), all);
    QCOMPARE(folder.scalar("SELECT COUNT(DISTINCT CropID) FROM tblCrops").toInt(), all);
    for (const QString& name : writers) {
        // Each writer's saves are numbered in SeedNumber: all there, none twice.
        QCOMPARE(folder
                     .scalar("SELECT COUNT(DISTINCT SeedNumber) FROM tblCrops WHERE CropName = ?",
                             {name})
                     .toInt(),
                 count);
    }
}

// Another copy of the program in the middle of a long read (a report, a long list) holds
// its read transaction open for as long as the test likes: every kind of save goes through
// meanwhile, at once, where a save that waited for the reader would fail after the busy wait.
void TestPlow::savesGoThroughWhileAnotherProgramReads() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    for (const char* key : {"C-1", "C-2", "C-3"}) {
        QVERIFY(plow.AddCrop(cropTexts(key), cropNumbers(), day(2026, 1, 1)));
    }
    const QString program = QCoreApplication::applicationDirPath() + "/plowwriter";
    QProcess reader;
    // In "read" mode the helper reads the crops inside one transaction, prints "reading N", then
    // waits for a line on its standard input before reading again and printing "still N".
    reader.start(program,
                 {folder.path(), folder.onServer() ? folder.serverConnection() : "-", "read"});
    QVERIFY(reader.waitForStarted());
    // The empty loop waits until a whole line has arrived, giving up after thirty seconds without
    // data.
    while (!reader.canReadLine() && reader.waitForReadyRead(30000)) {
    }
    // It read the three crops stored above and is now holding its transaction open.
    QCOMPARE(reader.readLine().trimmed(), QByteArray("reading 3"));

    QVERIFY(plow.AddCrop(cropTexts("C-4"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY(plow.AddCrop(cropTexts("C-5"), cropNumbers(), day(2026, 1, 1)));
    QStringList texts = cropTexts("", "Changed while read");
    texts[8] = "C-1";
    QVERIFY(plow.UpdateCrop(texts, cropNumbers(), day(2026, 1, 1)));
    QCOMPARE(plow.Changed(), 1);
    prompt.answer(Answer::Yes);
    QVERIFY(plow.DeleteCrop("C-2"));
    // Each save reports one changed row while the reader is still inside its transaction.
    QCOMPARE(plow.Changed(), 1);
    QVERIFY(plow.FetchCropID());
    // Yes was queued for the delete question, and that is the only box.
    QCOMPARE(prompt.takeShown().size(), 1); // the question, no error report

    // The newline releases the reader, and closing its input lets it finish.
    reader.write("\n");
    reader.closeWriteChannel();
    QVERIFY(reader.waitForFinished(30000));
    const QByteArray out = reader.readAllStandardOutput().trimmed();
    QVERIFY2(reader.exitCode() == 0, (out + reader.readAllStandardError()).constData());
    // The reader was still inside its transaction: on the file it saw its snapshot to the
    // end; the server's read-committed reads see each save once it is committed.
    QCOMPARE(out, onServer() ? QByteArray("still 4") : QByteArray("still 3"));
    const auto stored = folder.rows("SELECT CropID, CropName FROM tblCrops ORDER BY ID");
    // C-1 renamed, C-3, C-4 and C-5 remain, ordered by ID.
    QCOMPARE(stored.size(), 4);
    QCOMPARE(stored[0], QVariantList({"C-1", "Changed while read"}));
    QCOMPARE(stored[1], QVariantList({"C-3", "Corn"}));
}

// The delete question waits for a person, for seconds or hours. Meanwhile another program
// saves (a process of its own, with the windows' key rule) and must not be held up, nor
// find anything deleted yet; or it deletes the same record first, and the answer Yes then
// deletes nothing and says so by Changed().
void TestPlow::othersWorkWhileTheDeleteQuestionIsOpen_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("otherDeletes"); // else the other program saves two crops
    QTest::addColumn<sowery::Answer>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("keyRowsLeft");
    // The columns: when the other program saves, Yes deletes one row, so Changed is 1 and no key
    // row is left, while No deletes nothing. When the other program has deleted the record first,
    // Yes still returns true, but Changed is 0.
    QTest::newRow("crop, another saves, yes") << "tblCrops"
                                              << "C-1" << false << Answer::Yes << true << 1 << 0;
    QTest::newRow("crop, another saves, no") << "tblCrops"
                                             << "C-1" << false << Answer::No << false << 0 << 1;
    QTest::newRow("equipment, another saves, yes")
        << "tblEquip"
        << "E-1" << false << Answer::Yes << true << 1 << 0;
    QTest::newRow("supplier, another saves, yes")
        << "tblVendors"
        << "S-1" << false << Answer::Yes << true << 1 << 0;
    QTest::newRow("crop, deleted elsewhere first")
        << "tblCrops"
        << "C-1" << true << Answer::Yes << true << 0 << 0;
    QTest::newRow("supplier, deleted elsewhere first")
        << "tblVendors"
        << "S-1" << true << Answer::Yes << true << 0 << 0;
}

void TestPlow::othersWorkWhileTheDeleteQuestionIsOpen() {
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(bool, otherDeletes);
    QFETCH(sowery::Answer, answer);
    QFETCH(bool, result);
    QFETCH(int, changed);
    QFETCH(int, keyRowsLeft);
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    QVERIFY(plow.AddEquipment({"a", "b", "c", "d", "e", "f", "g", "E-1"}, {1, 2}, day(2026, 1, 1)));
    QVERIFY(plow.AddVendor(QStringList(12, "x") + QStringList{"S-1"}));
    // The key column of the table under test, used to count the rows that still carry the key.
    const QString keyColumn = table == "tblCrops"   ? "CropID"
                              : table == "tblEquip" ? "EquipID"
                                                    : "VendorID";
    const QString keyRows = "SELECT COUNT(*) FROM " + table + " WHERE " + keyColumn + " = ?";

    // The callback runs while the question is open, before the answer is given.
    prompt.answer(answer, [&] {
        // Asked first: nothing is deleted while the question is on screen.
        QCOMPARE(folder.scalar(keyRows, {key}).toInt(), 1);
        if (otherDeletes) {
            // The other deletion goes around the library, so the Plow's Yes then finds nothing
            // left.
            folder.exec("DELETE FROM " + table + " WHERE " + keyColumn + " = ?", {key});
            return;
        }
        QProcess other;
        // A separate process saving two crops named other with the windows' key rule, under a
        // minute, while the question is still open.
        other.start(
            QCoreApplication::applicationDirPath() + "/plowwriter",
            {folder.path(), folder.onServer() ? folder.serverConnection() : "-", "2", "other"});
        QVERIFY(other.waitForFinished(60000));
        QVERIFY2(other.exitCode() == 0,
                 (other.readAllStandardOutput() + other.readAllStandardError()).constData());
    });
    bool ok = false;
    if (table == "tblCrops") {
        ok = plow.DeleteCrop(key);
    } else if (table == "tblEquip") {
        ok = plow.DeleteEquipment(key);
    } else {
        ok = plow.DeleteVendor(key);
    }
    QCOMPARE(ok, result);
    QCOMPARE(plow.Changed(), changed);
    QCOMPARE(folder.scalar(keyRows, {key}).toInt(), keyRowsLeft);
    // Two crops named other exactly when the other program saved. The deleting rows created none.
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops WHERE CropName = 'other'").toInt(),
             otherDeletes ? 0 : 2);
    QCOMPARE(prompt.takeShown().size(), 1); // the question only
}

// A file made by the schema tool, or by an older version, uses the rollback journal, so
// it is whole on its own and may be copied as a plain file; the program's first opening on
// a local disk switches it to the write-ahead log, for good.
void TestPlow::fileSwitchesToWriteAheadLogOnFirstOpen() {
    TempAppFolder folder;
    // Reads the two bytes at offset 18 of the database file. In SQLite's file header these are the
    // write and read format versions, 1 for the rollback journal and 2 for the write-ahead log. An
    // empty array stands for a file that could not be read.
    const auto header = [&] {
        QFile file(folder.databasePath());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(18)) {
            return QByteArray();
        }
        return file.read(2);
    };
    const QString made = folder.root() + "/made.mgr";
    // A file made by the schema tool starts in rollback-journal mode, with no log beside it.
    QCOMPARE(sowery::CreateDatabase(made), sowery::CreateResult::Created);
    QFile madeFile(made);
    QVERIFY(madeFile.open(QIODevice::ReadOnly) && madeFile.seek(18));
    QCOMPARE(madeFile.read(2), QByteArray("\x01\x01", 2));
    QVERIFY(!QFile::exists(made + "-wal"));

    // The folder's own file is in rollback mode too until a Plow opens it.
    QCOMPARE(header(), QByteArray("\x01\x01", 2));
    // The switch happens only on a local disk, so on any other file system this test is skipped
    // instead of failing.
    if (!sowery::SqliteEngine::LocalFileSystem(
            sowery::SqliteEngine::FileSystemType(folder.databasePath()))) {
        QSKIP("the temporary folder is not on a local disk");
    }
    Plow plow;
    QVERIFY(plow.LoadCrops());
    // The first load is enough to switch the file, and the save afterwards still runs in the same
    // mode.
    QCOMPARE(header(), QByteArray("\x02\x02", 2));
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    QCOMPARE(folder.scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
}

void TestPlow::fileSystemsTakenForLocalDisks_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<bool>("local");
    // The hexadecimal values are file-system type numbers, each named by its row. The local ones
    // are accepted, while the network, unknown and unreadable (-1) ones are not.
    QTest::newRow("ext4") << qint64(0xEF53) << true;
    QTest::newRow("xfs") << qint64(0x58465342) << true;
    QTest::newRow("btrfs") << qint64(0x9123683E) << true;
    QTest::newRow("tmpfs") << qint64(0x01021994) << true;
    QTest::newRow("nfs") << qint64(0x6969) << false;
    QTest::newRow("smbfs") << qint64(0x517B) << false;
    QTest::newRow("cifs") << qint64(0xFF534D42) << false;
    QTest::newRow("smb2") << qint64(0xFE534D42) << false;
    QTest::newRow("fuse (sshfs, desktop network folders)") << qint64(0x65735546) << false;
    QTest::newRow("9p") << qint64(0x01021997) << false;
    QTest::newRow("ceph") << qint64(0x00C36400) << false;
    QTest::newRow("unknown") << qint64(0x12345678) << false;
    QTest::newRow("cannot tell") << qint64(-1) << false;
}

void TestPlow::fileSystemsTakenForLocalDisks() {
    QFETCH(qint64, type);
    QFETCH(bool, local);
    QCOMPARE(sowery::SqliteEngine::LocalFileSystem(type), local);
}

// Another program holding the tables: queries give nothing, writes fail before anything
// is done, no box either way; both work again once it lets go.
void TestPlow::heldTableFailsReadsAndWritesSilently() {
    TempAppFolder folder;
    ScriptedPrompt prompt;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    const QStringList vendor = QStringList(12, "x") + QStringList{"S-1"};
    {
        OtherWriter other(folder);
        if (onServer()) {
            // On the server, the ACCESS EXCLUSIVE lock shuts out readers too, so both queries
            // return nothing.
            QVERIFY(!plow.LoadCrops());
            QVERIFY(!plow.RefreshFiles(1));
        } else {
            // On the file, a writer never holds up a reader (write-ahead log).
            QCOMPARE(plow.LoadCrops()->RecordCount(), 1);
            QCOMPARE(plow.RefreshFiles(1)->RecordCount(), 1);
        }
        // Left at 0 if AddVendor does not throw, so a save that got through the lock fails the
        // comparison.
        int number = 0;
        try {
            plow.AddVendor(vendor);
        } catch (const sowery::ConnectionError& e) {
            number = e.error().number;
        }
        QCOMPARE(number, busyNumber());
        QVERIFY(prompt.shown().isEmpty());
        // The failed write leaves no connection open behind it.
        QVERIFY(!plow.GetconDataBase()->IsOpen());
    }
    // Once the block ends and the other writer lets go, reads and the same save succeed.
    QCOMPARE(plow.LoadCrops()->RecordCount(), 1);
    QVERIFY(plow.AddVendor(vendor));
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblVendors").toInt(), 1);
}

// A server that cannot be reached is a database that cannot be opened: queries give
// nothing, writes throw with the server's reason, no box; nothing falls back to a file.
void TestPlow::unreachableServerFailsLikeAMissingFile() {
    QFETCH_GLOBAL(bool, server);
    if (!server) {
        QSKIP("concerns a server only");
    }
    TempAppFolder folder;
    ScriptedPrompt prompt;
    // An empty temporary folder used as the host. libpq treats a host starting with '/' as a
    // socket directory, and no server is listening there.
    QTemporaryDir nowhere; // a socket folder where no server listens
    sowery::SetDatabaseUrl("postgresql:///tillora?host=" + nowhere.path());
    Plow plow;
    QVERIFY(plow.GetstrConnect().startsWith("Provider=PostgreSQL;"));
    QVERIFY(!plow.LoadCrops());
    QVERIFY(!plow.LoadConfig());
    // Left default-constructed if nothing is thrown, so the checks below then fail.
    sowery::EngineError error;
    try {
        plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1));
    } catch (const sowery::ConnectionError& e) {
        error = e.error();
    }
    QCOMPARE(error.number, 8001); // SQLSTATE 08001, unable to connect
    // The server's reason names the socket folder, as a single line that can go in a report.
    QVERIFY2(error.description.contains(nowhere.path()), qPrintable(error.description));
    QVERIFY(!error.description.contains('\n'));
    QVERIFY_THROWS_EXCEPTION(sowery::ConnectionError, plow.FetchCropID());
    QVERIFY_THROWS_EXCEPTION(sowery::ConnectionError, plow.DeleteCrop("C-1"));
    QVERIFY(prompt.shown().isEmpty());
    // The real server is restored before reading, so the count proves that nothing was written.
    sowery::SetDatabaseUrl(folder.serverConnection());
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 0);
    // No file was made as a fallback while the server could not be reached.
    QVERIFY(!QFile::exists(folder.databasePath()));
}

// The report data source keeps its connection between reports; when the server ended
// that session meanwhile (a restart, an administrator), the next report opens a new one,
// and a statement on a session dropped under it fails as a statement, not as a crash.
void TestPlow::keptConnectionRecoversFromADroppedOne() {
    QFETCH_GLOBAL(bool, server);
    if (!server) {
        QSKIP("a file has no session to drop");
    }
    TempAppFolder folder;
    Plow plow;
    QVERIFY(plow.AddCrop(cropTexts("C-1"), cropNumbers(), day(2026, 1, 1)));
    sowery::Connection con(plow.GetstrConnect());
    // Asks con for its own backend process ID, then ends that process from the test's separate
    // connection, waiting up to ten seconds for it to go. A result of 1 means it was ended.
    const auto dropSession = [&] {
        const QVariant pid = con.Execute("SELECT pg_backend_pid() AS pid", {})->Fields("pid");
        QCOMPARE(folder.scalar("SELECT pg_terminate_backend(?, 10000)::int", {pid}).toInt(), 1);
    };
    con.Begin(false);
    dropSession();
    // A statement on the ended session throws a StatementError. The rollback afterwards clears the
    // transaction state.
    QVERIFY_THROWS_EXCEPTION(sowery::StatementError,
                             con.Execute("SELECT CropID FROM tblCrops", {}));
    con.RollbackTrans();
    // Both reports must read C-1. The second follows a drop made between reports, so it has to
    // open a new session.
    for (int report = 0; report < 2; ++report) {
        con.Begin(false);
        const auto rs = con.Execute("SELECT CropID FROM tblCrops", {});
        QVERIFY(rs);
        QCOMPARE(rs->Fields("CropID").toString(), QStringLiteral("C-1"));
        con.CommitTrans();
        if (report == 0) {
            dropSession(); // between two reports
        }
    }
    con.Close();
    QVERIFY(!con.IsOpen());
}

// Every session the engine opens, kept ones and the reports' included, probes a silent
// server within seconds; settings the URL gives itself are left as given.
void TestPlow::keepalivesUnlessTheUrlSaysOtherwise_data() {
    QTest::addColumn<QString>("extra");        // added to the test database's URL
    QTest::addColumn<QStringList>("expected"); // keyword=value as libpq uses them
    // The values every session gets by default. Each row replaces some of them by their position
    // in this list, and the rest stay.
    const QStringList defaults{"keepalives=1",           "keepalives_idle=5",
                               "keepalives_interval=2",  "keepalives_count=3",
                               "tcp_user_timeout=10000", "connect_timeout=10"};
    QTest::newRow("the program's") << "" << defaults;
    QStringList own = defaults;
    own[1] = "keepalives_idle=60";
    own[4] = "tcp_user_timeout=0";
    // The URL's own idle time and TCP timeout replace positions 1 and 4, and the other four
    // defaults still apply.
    QTest::newRow("the data source's own") << " keepalives_idle=60 tcp_user_timeout=0" << own;
    own = defaults;
    own[0] = "keepalives=0";
    own[5] = "connect_timeout=3";
    QTest::newRow("keepalives off") << " keepalives=0 connect_timeout=3" << own;
}

void TestPlow::keepalivesUnlessTheUrlSaysOtherwise() {
    QFETCH_GLOBAL(bool, server);
    if (!server) {
        QSKIP("a file has no network session");
    }
    QFETCH(QString, extra);
    QFETCH(QStringList, expected);
    TempAppFolder folder;
    sowery::PgEngine engine(sowery::Connection::BusyTimeoutMs);
    // extra is appended to the test database's connection, and the engine is opened on it
    // directly, without a Plow.
    engine.Open(folder.serverConnection() + extra);
    QStringList used;
    for (const QString& setting : expected) {
        // The keyword is the text before '='. ConnectionSetting gives the value the session
        // actually uses.
        const QByteArray keyword = setting.section('=', 0, 0).toUtf8();
        used << QString::fromUtf8(keyword) + '=' + engine.ConnectionSetting(keyword.constData());
    }
    QCOMPARE(used, expected);
    engine.Begin(false);
    // A trivial query shows that a session opened with these settings works.
    QVERIFY(engine.Execute("SELECT 1 AS one", {}));
    engine.Commit();
    engine.Close();
}

// The schema tool on a server: makes the tables on an empty database and refuses one that
// has them; copies a file's records over once, exactly, and refuses a second time.
void TestPlow::mkharvoOnServer() {
    QFETCH_GLOBAL(bool, server);
    if (!server) {
        QSKIP("concerns a server only");
    }
    const QString program = QCoreApplication::applicationDirPath() + "/../sowery/mkharvo";
    struct Run {
        int code;
        QString out;
        QString err;
    };
    // Runs the tool and gathers its exit code and both outputs. The wait's result is not checked,
    // so a hang shows up in the exit code.
    const auto run = [&](const QStringList& arguments) {
        QProcess tool;
        tool.start(program, arguments);
        tool.waitForFinished(60000);
        return Run{tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                   QString::fromUtf8(tool.readAllStandardError())};
    };
    TempAppFolder folder;
    const QString url = folder.serverConnection();
    const QString dropAll = "DROP TABLE tblCrops, tblEquip, tblVendors, tblConfig";

    folder.exec("INSERT INTO tblConfig (FName) VALUES ('kept')");
    // The tables exist and tblConfig holds a row, so the tool refuses with exit 1 and the row
    // stays.
    Run r = run({"--database", url});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("already has Tillora's tables"), qPrintable(r.err));
    QCOMPARE(folder.scalar("SELECT FName FROM tblConfig").toString(), QStringLiteral("kept"));

    folder.exec(dropAll);
    // After all four tables are dropped, the tool creates them, empty, and exits 0.
    r = run({"--database", url});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith("created the tables tblCrops, tblEquip, tblVendors, tblConfig"));
    for (const char* table : {"tblCrops", "tblEquip", "tblVendors", "tblConfig"}) {
        QCOMPARE(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0);
    }
    // --copy-from without --database is a usage error, exit 2.
    QCOMPARE(run({"--copy-from", "x.mgr"}).code, 2);

    // A grower's file: its highest crop deleted, so its counter stands above its top ID.
    folder.exec(dropAll);
    QTemporaryDir farm;
    QVERIFY(sowery::CreateDatabase(farm.path() + "/toolshed/harvo.mgr") ==
            sowery::CreateResult::Created);
    const QString file = farm.path() + "/toolshed/harvo.mgr";
    // An empty URL sends the Plow back to the file, under the farm folder set just below.
    sowery::SetDatabaseUrl(QString());
    Plow::SetApplicationFolder(farm.path());
    ScriptedPrompt prompt;
    {
        Plow local;
        // Texts with quotes, a semicolon, CRLF, non-ASCII and an emoji, plus amounts down to 1e-9
        // and a time of day, so the copy is tested on awkward values.
        QVERIFY(local.AddCrop(cropTexts("C-1", "O'Brien's \"best\";\r\nline"), cropNumbers(),
                              day(1999, 12, 31)));
        QVERIFY(local.AddCrop(cropTexts("C-2", QString::fromUtf8("Grüne \U0001F331")),
                              {0.1, 123456.78, -3, 1e-9, 5, 6, 7, 42.5},
                              QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6))));
        QVERIFY(local.AddCrop(cropTexts("C-3"), cropNumbers(), day(2026, 1, 1)));
        prompt.answer(Answer::Yes);
        // Deleting C-3 leaves two crops with IDs 1 and 2, while the file's counter has already
        // passed 3.
        QVERIFY(local.DeleteCrop("C-3"));
        QVERIFY(local.AddEquipment({"a", "b", "c", "d", "e", "f", "g", "E-1"}, {1.5, 2},
                                   day(2020, 1, 2)));
        QVERIFY(local.AddVendor(QStringList(12, "v") + QStringList{"S-1"}));
        QVERIFY(local.AddVendor(QStringList(12, "w") + QStringList{"S-2"}));
        QVERIFY(local.AddConfig(QStringList(10, "me")));
    }
    r = run({"--copy-from", file, "--database", url});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // The first four output lines give each table's copied row count: two crops, one piece of
    // equipment, two suppliers, one profile.
    QCOMPARE(lines.mid(0, 4), QStringList({"tblCrops   2 rows", "tblEquip   1 rows",
                                           "tblVendors 2 rows", "tblConfig  1 rows"}));

    // The server hands back what the file does, cell for cell and type for type.
    using Load = sowery::RecordsetPtr (Plow::*)();
    const QList<Load> loads{&Plow::LoadCrops, &Plow::LoadEquip, &Plow::LoadVendors,
                            &Plow::LoadConfig};
    for (const Load load : loads) {
        // The folder and URL are set again before every Plow, since each Plow() is made after one
        // of these global settings has been chosen.
        Plow::SetApplicationFolder(farm.path());
        sowery::SetDatabaseUrl(QString());
        // A temporary Plow loads, and its record set is kept after the Plow is gone.
        const auto fromFile = (Plow().*load)();
        sowery::SetDatabaseUrl(url);
        const auto fromServer = (Plow().*load)();
        QVERIFY(fromFile && fromServer);
        QCOMPARE(fromServer->FieldNames(), fromFile->FieldNames());
        QCOMPARE(fromServer->RecordCount(), fromFile->RecordCount());
        // The two sources must agree cell for cell, by position.
        for (int row = 0; row < fromFile->RecordCount(); ++row) {
            for (int c = 0; c < fromFile->FieldNames().size(); ++c) {
                QCOMPARE(fromServer->Value(row, c), fromFile->Value(row, c));
            }
        }
    }
    // The deleted crop's ID is not handed out again on the server either.
    Plow onServerPlow;
    // The highest ID copied is 2, yet the next row gets ID 4, so the file's counter came across
    // and ID 3 is not used again.
    QCOMPARE(onServerPlow.FetchCropID()->Fields("NewCropID").toInt(), 2);
    QVERIFY(onServerPlow.AddCrop(cropTexts("C-3"), cropNumbers(), day(2026, 1, 1)));
    QCOMPARE(folder.scalar("SELECT MAX(ID) FROM tblCrops").toInt(), 4);

    // A second copy onto tables that hold records is refused, exit 1, and the counts are
    // unchanged: three crops, two suppliers.
    r = run({"--copy-from", file, "--database", url});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("already holds records"), qPrintable(r.err));
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 3);
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblVendors").toInt(), 2);
    QVERIFY(prompt.shown().size() == 1); // the delete question only
}

// A main without GUI classes, on a QCoreApplication, which QProcess and applicationDirPath use.
// The moc include below supplies the Q_OBJECT code for this class.
QTEST_GUILESS_MAIN(TestPlow)
#include "tst_plow.moc"
