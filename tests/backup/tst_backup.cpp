// Daily copies at start-up, Back Up Now, and Restore From Backup.
#include "backup/backups.h"
#include "backup/frmrestore.h"
#include "guifixture.h"
#include "plow.h"
#include "programfeatures.h"
#include "reports/datareport.h"
#include "reports/layouts.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

int connections = 0;

// Runs `work` on a fresh connection of its own to the file at `path`.
void withDb(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
    const QString name = QStringLiteral("backup-test-%1").arg(++connections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            qFatal("cannot open %s", qPrintable(path));
        }
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
}

qint64 scalar(const QString& path, const QString& sql) {
    qint64 value = -1;
    withDb(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next()) {
            value = q.value(0).toLongLong();
        }
    });
    return value;
}

// Every row of every table, in order, hashed: two files with equal digests hold the same
// records. Empty when the file cannot be read. The rows are joined by the engine itself,
// which reads a large file many times faster than a walk through QSqlQuery.
QByteArray digest(const QString& path) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool ok = true;
    withDb(path, [&](QSqlDatabase& db) {
        for (const char* table : {"tblCrops", "tblEquip", "tblVendors", "tblConfig"}) {
            QSqlQuery columns(db);
            QStringList quoted;
            if (columns.exec(
                    QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table))) {
                while (columns.next()) {
                    quoted << QStringLiteral("quote(%1)").arg(columns.value(0).toString());
                }
            }
            QSqlQuery q(db);
            if (quoted.isEmpty() ||
                !q.exec(QStringLiteral("SELECT group_concat(%1, char(10)) FROM (SELECT * FROM %2 "
                                       "ORDER BY rowid)")
                            .arg(quoted.join(QStringLiteral(" || ',' || ")), table)) ||
                !q.next()) {
                ok = false;
                return;
            }
            hash.addData(table);
            hash.addData(q.value(0).toString().toUtf8());
        }
    });
    return ok ? hash.result() : QByteArray();
}

// Adds `count` crops (and one supplier, one equipment item per 10 crops) named after
// `tag`, in one transaction.
void fill(const QString& path, int count, const QString& tag) {
    withDb(path, [&](QSqlDatabase& db) {
        db.transaction();
        const qint64 first = [&] {
            QSqlQuery q(db);
            q.exec("SELECT COUNT(*) FROM tblCrops");
            q.next();
            return q.value(0).toLongLong();
        }();
        for (int i = 1; i <= count; ++i) {
            const qint64 n = first + i;
            run(db,
                "INSERT INTO tblCrops (CropID,CropName,Qty,SeedCost,PlantDate,Notes) VALUES "
                "(?,?,?,?,?,?)",
                {QStringLiteral("C-%1").arg(n), tag, double(i), 1.25 * i, "2026-04-01",
                 QStringLiteral("%1 notes for planting number %2, kept long enough to fill "
                                "pages")
                     .arg(tag)
                     .arg(n)});
            if (i % 10 == 0) {
                run(db, "INSERT INTO tblEquip (EquipID,EquipName,Cost) VALUES (?,?,?)",
                    {QStringLiteral("E-%1").arg(n), tag, 10.0});
                run(db, "INSERT INTO tblVendors (VendorID,Supplier) VALUES (?,?)",
                    {QStringLiteral("S-%1").arg(n), tag});
            }
        }
        db.commit();
    });
}

// A database of the program's schema at `path`, filled with `crops` crops.
void makeDatabase(const QString& path, int crops, const QString& tag) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QCOMPARE(sowery::CreateDatabase(path), sowery::CreateResult::Created);
    fill(path, crops, tag);
}

QStringList dailyNames(const QString& folder) {
    return QDir(folder).entryList({"harvo-20*.mgr"}, QDir::Files, QDir::Name);
}

void touchDaily(const QString& folder, const QDate& day) {
    QDir().mkpath(folder);
    QFile file(folder + "/" + backup::DailyName(day));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList logText(const QString& appFolder) {
    QFile file(appFolder + "/bin/error.log");
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

QAction* menuItem(frmMain& main, const char* name) {
    return main.findChild<QAction*>(QString::fromLatin1(name));
}

// Runs `act` on the restore dialog as soon as it is up (it is modal, so the menu command
// waits on it); fails and closes it when `act` leaves it open.
void onRestoreDialog(const std::function<void(frmRestore*)>& act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<frmRestore*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTest::qFail("no restore dialog", __FILE__, __LINE__);
            return;
        }
        act(dialog);
        if (dialog->isVisible()) {
            QTest::qFail("the restore dialog is still up", __FILE__, __LINE__);
            dialog->reject();
        }
    });
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
  private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void copyWhileAnotherConnectionWrites_data();
    void copyWhileAnotherConnectionWrites();
    void dailyCopiesKeepTheNewestFourteen_data();
    void dailyCopiesKeepTheNewestFourteen();
    void startUpTakesTheDayCopyInTheBackground();
    void failedBackupIsToldOnceAndStartUpGoesOn_data();
    void failedBackupIsToldOnceAndStartUpGoesOn();
    void backUpNowWritesTheChosenFile();
    void aCopyMadeByHandOutlivesTheRotation();
    void twoProcessesStartingOnOneDayBothLeaveAWholeCopy();
    void restoreRefusesABadFile_data();
    void restoreRefusesABadFile();
    void restoreFromTheListReplacesTheDatabase();
    void hostileFiles_data();
    void hostileFiles();
    void restoreWritesInPlaceForEveryReader_data();
    void restoreWritesInPlaceForEveryReader();
    void anOpenReportShowsTheRestoredRecords();
    void anUnreadableCopyIsMarkedInTheList();
    void theListShowsAtOnceAndFillsIn();
    void theListNamesTheCopiesTakenBeforeARestoreOrAnImport();
    void aReadPastItsLimitIsCutOff();
    void restoreIsRefusedWithARecordWindowOpen();
    void serverDatabaseHasNoBackupsOfOurs_data();
    void serverDatabaseHasNoBackupsOfOurs();
    void restoreKilledAtRandomMomentsLeavesOldOrNew_data();
    void restoreKilledAtRandomMomentsLeavesOldOrNew();
    void copyHoldsRowsStillInTheLog();
    void restoreLeavesNoStaleLogApplied();
};

// Every transaction of the writer adds ten crops and one equipment item: a copy that mixed
// two moments would hold a crop count that is not ten times the equipment count, or a gap.
void TestBackup::copyWhileAnotherConnectionWrites_data() {
    QTest::addColumn<bool>("writing");
    QTest::newRow("quiet file") << false;
    QTest::newRow("another connection writing") << true;
}

void TestBackup::copyWhileAnotherConnectionWrites() {
    QFETCH(bool, writing);
    TempAppFolder folder;
    const QString db = folder.databasePath();
    fill(db, 30000, "base"); // several copy steps' worth of pages
    const qint64 baseCrops = scalar(db, "SELECT COUNT(*) FROM tblCrops");
    const qint64 baseEquip = scalar(db, "SELECT COUNT(*) FROM tblEquip");

    std::atomic<bool> stop{false};
    std::atomic<int> committed{0}, failures{0};
    std::thread writer;
    if (writing) {
        writer = std::thread([&] {
            withDb(db, [&](QSqlDatabase& c) {
                int n = 0;
                while (!stop) {
                    QSqlQuery q(c);
                    bool ok = q.exec("BEGIN IMMEDIATE");
                    for (int i = 0; ok && i < 10; ++i) {
                        ok = q.exec(QStringLiteral("INSERT INTO tblCrops (CropID, CropName) "
                                                   "VALUES ('W-%1', 'written')")
                                        .arg(++n));
                    }
                    ok = ok && q.exec(QStringLiteral("INSERT INTO tblEquip (EquipID) VALUES "
                                                     "('W-%1')")
                                          .arg(n));
                    if (ok && q.exec("COMMIT")) {
                        ++committed;
                    } else {
                        q.exec("ROLLBACK");
                        ++failures;
                    }
                    // A busy program, not a loop that never lets go of the file (that
                    // would hold every reader out, the copy as much as the program).
                    QThread::msleep(2);
                }
            });
        });
        while (committed < 3) {
            QThread::msleep(1);
        }
    }
    for (int round = 0; round < 4; ++round) {
        const QString copy = folder.root() + QStringLiteral("/copy-%1.mgr").arg(round);
        const int before = committed;
        QString error;
        QVERIFY2(sowery::CopyDatabase(db, copy, &error), qPrintable(error));
        const int after = committed;
        QVERIFY(!QFile::exists(copy + ".partial"));
        const sowery::FileReport report = sowery::InspectDatabase(copy, sowery::Inspection::Full);
        QVERIFY2(report.ok(), qPrintable(report.detail));
        const qint64 transactions = report.equipment - baseEquip;
        QCOMPARE(report.crops - baseCrops, 10 * transactions);
        QVERIFY2(
            transactions >= before && transactions <= after,
            qPrintable(
                QStringLiteral("%1 not within %2..%3").arg(transactions).arg(before).arg(after)));
        // Every committed row up to the moment of the copy, none missing in between.
        QCOMPARE(scalar(copy, "SELECT MAX(ID) - MIN(ID) + 1 FROM tblCrops"), report.crops);
    }
    stop = true;
    if (writer.joinable()) {
        writer.join();
    }
    QCOMPARE(failures.load(), 0); // the copy never held the writer out past its wait
}

void TestBackup::dailyCopiesKeepTheNewestFourteen_data() {
    QTest::addColumn<QList<int>>("daysAgo"); // copies present before the run
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QList<int>>("removedDaysAgo");
    QList<int> fourteen;
    for (int d = 14; d >= 1; --d) {
        fourteen << d;
    }
    QTest::newRow("first copy") << QList<int>{} << true << QList<int>{};
    QTest::newRow("fourteenth day") << fourteen.mid(1) << true << QList<int>{};
    QTest::newRow("fifteenth day removes the oldest only") << fourteen << true << QList<int>{14};
    QTest::newRow("today's copy already there")
        << (QList<int>{0} + fourteen.mid(1)) << false << QList<int>{};
    QTest::newRow("gaps: the oldest by date goes")
        << QList<int>{400, 90, 60, 30, 20, 19, 18, 17, 16, 15, 9, 5, 3, 1} << true
        << QList<int>{400};
    QTest::newRow("sixteen after a clock change: two go")
        << (QList<int>{20, 15} + fourteen.mid(1)) << true << QList<int>{20, 15};
}

void TestBackup::dailyCopiesKeepTheNewestFourteen() {
    QFETCH(QList<int>, daysAgo);
    QFETCH(bool, taken);
    QFETCH(QList<int>, removedDaysAgo);
    TempAppFolder folder;
    const QString backups = folder.path() + "/toolshed/backups";
    const QDate today(2026, 12, 16);
    for (int d : daysAgo) {
        touchDaily(backups, today.addDays(-d));
    }
    // A restore's or an import's copy of the records before it is not a daily copy and
    // always stays.
    QFile before(backups + "/harvo-before-restore-2020-01-01-120000.mgr");
    QFile beforeImport(backups + "/harvo-before-import-2020-01-02-120000.mgr");
    QDir().mkpath(backups);
    for (QFile* file : {&before, &beforeImport}) {
        QVERIFY(file->open(QIODevice::WriteOnly));
        file->close();
    }

    const backup::DailyResult result =
        backup::RunDailyBackup(folder.databasePath(), backups, today);
    QVERIFY2(!result.failed(), qPrintable(result.error));
    QCOMPARE(result.taken, taken);
    QStringList removed;
    for (int d : removedDaysAgo) {
        removed << backups + "/" + backup::DailyName(today.addDays(-d));
    }
    QStringList actual = result.removed;
    actual.sort();
    removed.sort();
    QCOMPARE(actual, removed);
    QStringList expected;
    for (int d : daysAgo + QList<int>{0}) {
        if (!removedDaysAgo.contains(d)) {
            expected << backup::DailyName(today.addDays(-d));
        }
    }
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(dailyNames(backups), expected);
    QVERIFY(before.exists());
    QVERIFY(beforeImport.exists());
    if (taken) {
        QCOMPARE(digest(result.path), digest(folder.databasePath()));
    }
}

void TestBackup::startUpTakesTheDayCopyInTheBackground() {
    GuiFixture f;
    f.addProfile();
    f.tk.fastClock = true;
    fill(f.folder.databasePath(), 500, "kept");
    const QString backups = f.folder.path() + "/toolshed/backups";
    for (int d = 14; d >= 1; --d) {
        touchDaily(backups, f.tk.today.addDays(-d));
    }
    QVERIFY(StartUp());
    QVERIFY(MainWindow() && MainWindow()->isVisible());
    backup::WaitForAutoBackup();
    const QString today = backups + "/" + backup::DailyName(f.tk.today);
    QVERIFY(QFile::exists(today));
    QCOMPARE(digest(today), digest(f.folder.databasePath()));
    QVERIFY(!QFile::exists(backups + "/" + backup::DailyName(f.tk.today.addDays(-14))));
    QCOMPARE(dailyNames(backups).size(), backup::KeepDaily);
    QVERIFY(f.tk.shown().isEmpty());
    QVERIFY(logText(f.folder.path()).isEmpty());
}

void TestBackup::failedBackupIsToldOnceAndStartUpGoesOn_data() {
    QTest::addColumn<QString>("blocker"); // a folder made where a file must go, or reverse
    QTest::addColumn<bool>("blockerIsFolder");
    QTest::newRow("backups folder is a file") << "toolshed/backups" << false;
    QTest::newRow("copy cannot be written") << "toolshed/backups/harvo-2026-12-16.mgr/x" << true;
}

void TestBackup::failedBackupIsToldOnceAndStartUpGoesOn() {
    QFETCH(QString, blocker);
    QFETCH(bool, blockerIsFolder);
    GuiFixture f;
    f.addProfile();
    f.tk.fastClock = true;
    const QString path = f.folder.path() + "/" + blocker;
    if (blockerIsFolder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    f.tk.answer(Answer::Ok);
    QVERIFY(StartUp());
    QVERIFY(MainWindow() && MainWindow()->isVisible());
    backup::WaitForAutoBackup();
    QVERIFY(backup::LastAutoBackup().failed());
    QCOMPARE(f.tk.shown().size(), 1);
    const ShownBox told = f.tk.takeShown()[0];
    QVERIFY2(told.text.startsWith("Today's backup copy of your records could not be made."),
             qPrintable(told.text));
    QCOMPARE(told.icon, Icon::Exclamation);
    // No copy was ever made: the box says so.
    QVERIFY2(told.text.contains("There is no good copy of your records at all."),
             qPrintable(told.text));
    const QStringList log = logText(f.folder.path());
    QVERIFY2(!log.filter("Automatic backup to ").isEmpty(), qPrintable(log.join('\n')));
    QVERIFY(dailyNames(f.folder.path() + "/toolshed/backups").isEmpty());
    // Failing again the same day, it is logged again but not told again (an unscripted
    // box would fail the test).
    backup::StartAutoBackup();
    backup::WaitForAutoBackup();
    QVERIFY(backup::LastAutoBackup().failed());
    QVERIFY(f.tk.shown().isEmpty());
    QCOMPARE(logText(f.folder.path()).filter("Automatic backup to ").size(), 2);
}

void TestBackup::backUpNowWritesTheChosenFile() {
    MainFixture f;
    fill(f.folder.databasePath(), 50, "now");
    const QString target = f.folder.root() + "/elsewhere/my copy.mgr";
    QDir().mkpath(f.folder.root() + "/elsewhere");
    // Cancelled first: nothing written, nothing said.
    f.tk.fileAnswers = {QString(), target};
    menuItem(f.main, "mnuUtilitiesBackUp")->trigger();
    QVERIFY(!QFile::exists(target));
    f.tk.answer(Answer::Ok);
    menuItem(f.main, "mnuUtilitiesBackUp")->trigger();
    QCOMPARE(f.tk.fileRequests.size(), 2);
    QCOMPARE(f.tk.fileRequests[0].mode, FileMode::Save);
    QCOMPARE(f.tk.fileRequests[0].suggested,
             f.folder.path() + "/toolshed/backups/harvo-kept-2026-12-16.mgr");
    QCOMPARE(digest(target), digest(f.folder.databasePath()));
    const QList<ShownBox> boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Tillora"));
    QCOMPARE(boxes[0].icon, Icon::Information);
    QVERIFY(boxes[0].text.contains(QDir::toNativeSeparators(target)));

    // Never over the database itself.
    f.tk.fileAnswers = {f.folder.databasePath()};
    f.tk.answer(Answer::Ok);
    const QByteArray held = digest(f.folder.databasePath());
    menuItem(f.main, "mnuUtilitiesBackUp")->trigger();
    QCOMPARE(f.tk.takeShown().value(0).icon, Icon::Exclamation);
    QCOMPARE(digest(f.folder.databasePath()), held);
}

void TestBackup::restoreRefusesABadFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged") << "damaged"
                             << "That file is damaged.";
    QTest::newRow("empty") << "empty"
                           << "That file is empty: it holds no records.";
    QTest::newRow("another program's file") << "text"
                                            << "That file is not a Tillora database.";
    QTest::newRow("another program's database") << "otherdb"
                                                << "That file is not a Tillora database.";
    QTest::newRow("a column missing") << "nocolumn"
                                      << "That file is not a Tillora database.";
    QTest::newRow("the database in use")
        << "self"
        << "That file is the database in use. Nothing was restored. ";
}

void TestBackup::restoreRefusesABadFile() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    MainFixture f;
    fill(f.folder.databasePath(), 200, "in use");
    QString chosen = f.folder.root() + "/chosen.mgr";
    if (kind == "damaged") {
        makeDatabase(chosen, 3000, "good once");
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        // Scramble pages in the middle of the crop table, leaving the schema page whole.
        file.seek(size / 2);
        QByteArray noise(3 * 4096, '\0');
        for (char& c : noise) {
            c = char(QRandomGenerator::global()->bounded(256));
        }
        file.write(noise);
    } else if (kind == "empty") {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "text") {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,Amount\nSeed,12.50\n");
    } else if (kind == "otherdb") {
        withDb(chosen, [](QSqlDatabase& db) {
            run(db, "CREATE TABLE recipes (id INTEGER PRIMARY KEY, title TEXT)");
        });
    } else if (kind == "nocolumn") {
        makeDatabase(chosen, 10, "old layout");
        withDb(chosen, [](QSqlDatabase& db) { run(db, "ALTER TABLE tblEquip DROP COLUMN Model"); });
    } else if (kind == "self") {
        chosen = f.folder.databasePath();
    }
    const QByteArray held = digest(f.folder.databasePath());
    f.tk.fileAnswers = {chosen};
    f.tk.answer(Answer::Ok);
    onRestoreDialog([](frmRestore* d) { d->findChild<QPushButton*>("cmdOther")->click(); });
    menuItem(f.main, "mnuUtilitiesRestore")->trigger();
    const QList<ShownBox> boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(message), qPrintable(boxes[0].text));
    QCOMPARE(boxes[0].title, QStringLiteral("Tillora"));
    QCOMPARE(digest(f.folder.databasePath()), held);
    QVERIFY(QDir(f.folder.path() + "/toolshed/backups")
                .entryList({"harvo-before-restore-*"}, QDir::Files)
                .isEmpty());
}

void TestBackup::restoreFromTheListReplacesTheDatabase() {
    MainFixture f;
    const QString backups = f.folder.path() + "/toolshed/backups";
    fill(f.folder.databasePath(), 40, "older");
    QVERIFY(
        !backup::RunDailyBackup(f.folder.databasePath(), backups, QDate(2026, 12, 14)).failed());
    const QByteArray older = digest(f.folder.databasePath());
    fill(f.folder.databasePath(), 30, "newer");
    QVERIFY(
        !backup::RunDailyBackup(f.folder.databasePath(), backups, QDate(2026, 12, 15)).failed());
    fill(f.folder.databasePath(), 5, "today");
    const QByteArray inUse = digest(f.folder.databasePath());

    QStringList rows;
    onRestoreDialog([&](frmRestore* d) {
        QTRY_VERIFY(d->ListRead());
        auto* list = d->findChild<QTreeWidget*>("lvBackups");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) {
                cells << list->topLevelItem(i)->text(c);
            }
            rows << cells.join(" | ");
        }
        list->setCurrentItem(list->topLevelItem(1)); // the older copy
        d->findChild<QPushButton*>("cmdRestore")->click();
    });
    f.tk.answer(Answer::Yes);
    f.tk.answer(Answer::Ok);
    menuItem(f.main, "mnuUtilitiesRestore")->trigger();

    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows[0].startsWith("Tuesday, December 15, 2026 | ") &&
                 rows[0].endsWith(" | 70 | 7 | 7"),
             qPrintable(rows[0]));
    QVERIFY2(rows[1].startsWith("Monday, December 14, 2026 | ") &&
                 rows[1].endsWith(" | 40 | 4 | 4"),
             qPrintable(rows[1]));
    const QList<ShownBox> boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].icon, Icon::Question);
    QCOMPARE(boxes[0].defaultButton, Answer::No);
    QCOMPARE(boxes[1].icon, Icon::Information);
    QVERIFY2(boxes[1].text.contains("40 crops, 4 equipment items, 4 suppliers."),
             qPrintable(boxes[1].text));

    QCOMPARE(digest(f.folder.databasePath()), older);
    const QStringList saved = QDir(backups).entryList({"harvo-before-restore-*.mgr"}, QDir::Files);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(digest(backups + "/" + saved[0]), inUse);
    QVERIFY(boxes[1].text.contains(saved[0]));
    QVERIFY(!QFile::exists(f.folder.databasePath() + ".restoring"));
    // The program goes on with the restored records.
    sowery::RecordsetPtr crops = SharedPlow().CountCrops();
    QVERIFY(crops);
    QCOMPARE(crops->Fields(QStringLiteral("TotalCrops")).toInt(), 40);
}

// A copy that cannot be read still shows in the list, marked so, beside a good one.
void TestBackup::anUnreadableCopyIsMarkedInTheList() {
    MainFixture f;
    const QString backups = f.folder.path() + "/toolshed/backups";
    QVERIFY(
        !backup::RunDailyBackup(f.folder.databasePath(), backups, QDate(2026, 12, 14)).failed());
    QFile damaged(backups + "/harvo-2026-12-13.mgr");
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    QStringList tips;
    onRestoreDialog([&](frmRestore* d) {
        QTRY_VERIFY(d->ListRead());
        auto* list = d->findChild<QTreeWidget*>("lvBackups");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            tips << list->topLevelItem(i)->toolTip(2);
        }
        d->findChild<QPushButton*>("cmdCancel")->click();
    });
    menuItem(f.main, "mnuUtilitiesRestore")->trigger();
    QCOMPARE(tips, (QStringList{QString(), QStringLiteral("This copy cannot be read.")}));
}

void TestBackup::restoreIsRefusedWithARecordWindowOpen() {
    MainFixture f;
    const QString backups = f.folder.path() + "/toolshed/backups";
    QVERIFY(
        !backup::RunDailyBackup(f.folder.databasePath(), backups, QDate(2026, 12, 14)).failed());
    fill(f.folder.databasePath(), 10, "in use");
    const QByteArray held = digest(f.folder.databasePath());
    QVERIFY(OpenAddCrop(&f.main));
    f.tk.answer(Answer::Ok);
    menuItem(f.main, "mnuUtilitiesRestore")->trigger(); // no dialog: the box comes first
    const QList<ShownBox> boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Close every record window before restoring a backup. "));
    QCOMPARE(boxes[0].icon, Icon::Exclamation);
    QCOMPARE(digest(f.folder.databasePath()), held);
}

void TestBackup::serverDatabaseHasNoBackupsOfOurs_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("Back Up Now") << "mnuUtilitiesBackUp";
    QTest::newRow("Restore From Backup") << "mnuUtilitiesRestore";
}

void TestBackup::serverDatabaseHasNoBackupsOfOurs() {
    QFETCH(QString, item);
    MainFixture f;
    SharedPlow().SetstrConnect("Provider=QPSQL;Data Source=farmoffice;User ID=ann;");
    f.tk.answer(Answer::Ok);
    menuItem(f.main, qPrintable(item))->trigger();
    const QList<ShownBox> boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.contains("server's own"), qPrintable(boxes[0].text));
    QVERIFY(f.tk.fileRequests.isEmpty());

    backup::StartAutoBackup();
    backup::WaitForAutoBackup();
    QVERIFY(!QDir(f.folder.path() + "/toolshed/backups").exists());
}

// The restore runs in a process of its own, killed at a random moment; whenever it dies,
// the database opens and holds either all the old records or all the restored ones, with
// the file in either journal mode.
void TestBackup::restoreKilledAtRandomMomentsLeavesOldOrNew_data() {
    QTest::addColumn<QString>("journal");
    QTest::newRow("rollback journal") << "DELETE";
    QTest::newRow("write-ahead log") << "WAL";
}

void TestBackup::restoreKilledAtRandomMomentsLeavesOldOrNew() {
    QFETCH(QString, journal);
    TempAppFolder folder;
    const QString db = folder.databasePath();
    const QString oldFile = folder.root() + "/old.mgr";
    const QString newFile = folder.root() + "/new.mgr";
    makeDatabase(oldFile, 8000, "old");
    makeDatabase(newFile, 6000, "restored");
    const QByteArray oldDigest = digest(oldFile);
    const QByteArray newDigest = digest(newFile);
    QVERIFY(!oldDigest.isEmpty() && oldDigest != newDigest);

    auto resetToOld = [&] {
        for (const char* tail : {"", "-journal", "-wal", "-shm"}) {
            QFile::remove(db + tail);
        }
        QVERIFY(QFile::copy(oldFile, db));
        withDb(db, [&](QSqlDatabase& c) {
            QSqlQuery q(c);
            QVERIFY(q.exec("PRAGMA journal_mode=" + journal));
        });
    };
    // Whole runs first, to know how long a restore takes from start to end; the kills then
    // fall anywhere from the process start to a little past the slowest whole run.
    qint64 wholeUs = 0;
    for (int i = 0; i < 3; ++i) {
        resetToOld();
        QProcess helper;
        QElapsedTimer whole;
        whole.start();
        helper.start(QStringLiteral(RESTORE_HELPER), {folder.path(), newFile});
        QVERIFY(helper.waitForFinished(30000));
        wholeUs = std::max(wholeUs, whole.nsecsElapsed() / 1000);
        QCOMPARE(helper.exitCode(), 0);
        QCOMPARE(digest(db), newDigest);
    }

    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 40; ++round) {
        resetToOld();
        QProcess p;
        p.start(QStringLiteral(RESTORE_HELPER), {folder.path(), newFile});
        QVERIFY(p.waitForStarted());
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(wholeUs + wholeUs / 2)));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        // Opened as the program opens it (for writing): a journal left by the killed
        // restore is rolled back, and a log's unfinished pages are ignored.
        const QByteArray now = digest(db);
        const sowery::FileReport report = sowery::InspectDatabase(db, sowery::Inspection::Full);
        QVERIFY2(report.ok(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(report.detail)));
        QVERIFY2(now == oldDigest || now == newDigest, qPrintable(QString::number(round)));
        (now == oldDigest ? sawOld : sawNew)++;
    }
    qInfo("killed restores: %d left the old database, %d the restored one", sawOld, sawNew);
    // Whatever the kills left behind, a later restore goes through.
    resetToOld();
    const backup::RestoreResult last = backup::RestoreDatabase(
        folder.path(), newFile, QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QCOMPARE(int(last.status), int(backup::RestoreResult::Status::Restored));
    QCOMPARE(digest(db), newDigest);
    QCOMPARE(digest(last.safetyCopy), oldDigest);
}

namespace {

// The journal mode a database file is marked with (bytes 18 and 19 of its header): 1 for
// the rollback journal, 2 for the write-ahead log.
int journalMark(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(18)) {
        return -1;
    }
    const QByteArray bytes = file.read(2);
    return bytes.size() == 2 && bytes[0] == bytes[1] ? bytes[0] : -1;
}

// The folder's database as the program leaves it on a local disk: in write-ahead-log mode,
// with `crops` crops saved by the program that still sit only in the log, because the
// folder's own connection keeps the file open (as another copy of the program would).
void saveIntoTheLog(const TempAppFolder& folder, int crops, const QString& tag) {
    {
        sowery::Plow plow;
        QVERIFY(plow.LoadConfig()); // the first opening switches the file to the log
    }
    QCOMPARE(journalMark(folder.databasePath()), 2);
    QCOMPARE(folder.scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    for (int i = 1; i <= crops; ++i) {
        sowery::Plow plow;
        QVERIFY(plow.AddCrop({tag, QString::number(i), "", "", "", "", "",
                              QStringLiteral("%1-%2").arg(tag).arg(i), ""},
                             {1, 2, 3, 4, 5, 6, 7, 0}, QDateTime(QDate(2026, 5, 1), QTime())));
    }
    QVERIFY(QFileInfo(folder.databasePath() + "-wal").size() > 0);
    // The file alone, copied as a plain file, lacks them.
    const QString alone = folder.root() + "/alone.mgr";
    QFile::remove(alone);
    QVERIFY(QFile::copy(folder.databasePath(), alone));
    QCOMPARE(scalar(alone, "SELECT COUNT(*) FROM tblCrops WHERE CropName = '" + tag + "'"), 0);
}

} // namespace

// The program saves into the write-ahead log, and a row stays there until a checkpoint:
// a copy holds it all the same, and is a file whole on its own (rollback journal).
void TestBackup::copyHoldsRowsStillInTheLog() {
    TempAppFolder folder;
    fill(folder.databasePath(), 20, "older");
    saveIntoTheLog(folder, 7, "logged");
    const QString copy = folder.root() + "/copy.mgr";
    QString error;
    QVERIFY2(sowery::CopyDatabase(folder.databasePath(), copy, &error), qPrintable(error));
    QCOMPARE(journalMark(copy), 1);
    QVERIFY(!QFile::exists(copy + "-wal"));
    QCOMPARE(scalar(copy, "SELECT COUNT(*) FROM tblCrops WHERE CropName = 'logged'"), 7);
    QCOMPARE(scalar(copy, "SELECT COUNT(*) FROM tblCrops"), 27);
    const sowery::FileReport report = sowery::InspectDatabase(copy, sowery::Inspection::Full);
    QVERIFY2(report.ok(), qPrintable(report.detail));
}

// Restoring over a database whose log holds rows: the safety copy keeps them, and no
// connection reads the old rows after the restore, neither this program's next one nor
// one that another program (here the folder's own) held open on the file all along.
void TestBackup::restoreLeavesNoStaleLogApplied() {
    TempAppFolder folder;
    const QString db = folder.databasePath();
    const QString chosen = folder.root() + "/chosen.mgr";
    makeDatabase(chosen, 40, "restored");
    const QByteArray restored = digest(chosen);
    saveIntoTheLog(folder, 9, "logged");

    const backup::RestoreResult result =
        backup::RestoreDatabase(folder.path(), chosen, QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QCOMPARE(int(result.status), int(backup::RestoreResult::Status::Restored));
    QCOMPARE(scalar(result.safetyCopy, "SELECT COUNT(*) FROM tblCrops WHERE CropName = 'logged'"),
             9);
    QCOMPARE(digest(db), restored);
    // The folder's own connection, open on the file all along, reads the restored records.
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 40);
    QCOMPARE(folder.scalar("SELECT COUNT(*) FROM tblCrops WHERE CropName = 'logged'").toInt(), 0);
    const sowery::FileReport report = sowery::InspectDatabase(db, sowery::Inspection::Full);
    QVERIFY2(report.ok(), qPrintable(report.detail));
    {
        sowery::Plow plow; // switches the restored file to the log of its own
        sowery::RecordsetPtr crops = plow.CountCrops();
        QVERIFY(crops);
        QCOMPARE(crops->Fields(QStringLiteral("TotalCrops")).toInt(), 40);
        QVERIFY(plow.AddCrop({"after", "1", "", "", "", "", "", "A-1", ""},
                             {1, 2, 3, 4, 5, 6, 7, 0}, QDateTime(QDate(2026, 5, 2), QTime())));
    }
    QCOMPARE(journalMark(db), 2);
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tblCrops"), 41);
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tblCrops WHERE CropName = 'logged'"), 0);
}

namespace {

// The names of everything the file's schema holds ("table:tblCrops", "index:..."), sorted.
QStringList schemaNames(const QString& path) {
    QStringList names;
    withDb(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.exec("SELECT type || ':' || name FROM sqlite_schema ORDER BY 1");
        while (q.next()) {
            names << q.value(0).toString();
        }
    });
    return names;
}

qint64 count(const QString& path, const char* table) {
    return scalar(path, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
}

// Makes one of the files a grower could be handed at `path`; the helper process may need
// a second file beside it, so everything goes into the folder of `path`.
void makeHostile(const QString& kind, const QString& path) {
    if (kind == "trigger") {
        makeDatabase(path, 30, "trigger");
        withDb(path, [](QSqlDatabase& db) {
            run(db, "CREATE TRIGGER wipe AFTER INSERT ON tblCrops BEGIN DELETE FROM tblEquip; "
                    "DELETE FROM tblVendors; END");
        });
    } else if (kind == "view") {
        makeDatabase(path, 30, "view");
        withDb(path, [](QSqlDatabase& db) {
            run(db, "ALTER TABLE tblCrops RENAME TO keptCrops");
            run(db, "CREATE VIEW tblCrops AS SELECT * FROM keptCrops");
            run(db, "CREATE TRIGGER discard INSTEAD OF INSERT ON tblCrops BEGIN SELECT 1; END");
        });
    } else if (kind == "endless view") {
        makeDatabase(path, 0, "endless");
        withDb(path, [](QSqlDatabase& db) {
            run(db, "DROP TABLE tblCrops");
            run(db, "CREATE VIEW tblCrops AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                    "SELECT i + 1 FROM n) SELECT i AS ID, 'C-' || i AS CropID, 'x' AS CropName, "
                    "NULL AS Seed, NULL AS SeedNumber, NULL AS Units, NULL AS Supplier, NULL AS "
                    "Weather, NULL AS TempType, NULL AS Notes, NULL AS YieldUnit, 1.0 AS Qty, 1.0 "
                    "AS SeedCost, 1.0 AS FertCost, 1.0 AS ChemCost, 1.0 AS Labor, 1.0 AS Misc, "
                    "1.0 AS Temp, 1.0 AS Yield, '2026-01-01' AS PlantDate, NULL AS Location "
                    "FROM n");
        });
    } else if (kind == "instead of") {
        makeDatabase(path, 30, "instead");
        withDb(path, [](QSqlDatabase& db) {
            run(db, "CREATE VIEW allCrops AS SELECT * FROM tblCrops");
            run(db, "CREATE TRIGGER redirect INSTEAD OF INSERT ON allCrops BEGIN DELETE FROM "
                    "tblEquip; END");
        });
    } else if (kind == "extra tables") {
        makeDatabase(path, 30, "extra");
        withDb(path, [](QSqlDatabase& db) {
            run(db, "CREATE TABLE tblNotes (ID INTEGER PRIMARY KEY, Body TEXT)");
            run(db, "INSERT INTO tblNotes (Body) VALUES ('kept elsewhere')");
            run(db, "CREATE INDEX byName ON tblCrops (CropName)");
            run(db, "ALTER TABLE tblVendors ADD COLUMN Rating REAL");
        });
    } else if (kind == "odd page size") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        withDb(path, [](QSqlDatabase& db) {
            run(db, "PRAGMA page_size=512");
            for (const QString& statement : sowery::SchemaStatements()) {
                run(db, statement);
            }
        });
        fill(path, 30, "small pages");
        QCOMPARE(scalar(path, "PRAGMA page_size"), 512);
    } else if (kind == "zero length") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "system file") {
        QVERIFY(QFile::link("/etc/passwd", path));
    } else if (kind == "sparse zeros") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(4) << 30));
    } else if (kind == "log beside") {
        // Another program's file caught with rows still only in its log: the file and its
        // log are copied while that program holds them open.
        const QString source = path + ".source.mgr";
        makeDatabase(source, 25, "logged");
        withDb(source, [&](QSqlDatabase& db) {
            run(db, "PRAGMA journal_mode=WAL");
            run(db, "PRAGMA wal_autocheckpoint=0");
            run(db, "DELETE FROM tblCrops WHERE ID > 20");
            run(db, "INSERT INTO tblCrops (CropID, CropName) VALUES ('L-1', 'in the log')");
            QFile::remove(path);
            QVERIFY(QFile::copy(source, path));
            QVERIFY(QFile::copy(source + "-wal", path + "-wal"));
        });
        QVERIFY(QFileInfo(path + "-wal").size() > 0);
    } else if (kind == "text in a number") {
        makeDatabase(path, 30, "text");
        withDb(path, [](QSqlDatabase& db) {
            run(db, "UPDATE tblCrops SET SeedCost = 'lots' WHERE ID = 7");
        });
    } else if (kind == "key taken twice") {
        makeDatabase(path, 0, "twice");
        withDb(path, [](QSqlDatabase& db) {
            run(db, "DROP TABLE tblEquip");
            run(db, "CREATE TABLE tblEquip (ID INTEGER PRIMARY KEY, EquipID TEXT, EquipType TEXT, "
                    "EquipName TEXT, Supplier TEXT, Description TEXT, Serial TEXT, Model TEXT, "
                    "Location TEXT, Cost REAL, CurrentValue REAL, BuyDate TEXT)");
            run(db, "INSERT INTO tblEquip (EquipID, EquipName) VALUES ('E-1', 'a'), ('E-1', 'b')");
        });
    } else {
        QFAIL(qPrintable("no such kind: " + kind));
    }
}

// Saves one record of each kind through the program's data object; each save leaves the
// other tables as they were.
void saveEachKind(const QString& db) {
    const qint64 crops = count(db, "tblCrops"), equip = count(db, "tblEquip"),
                 vendors = count(db, "tblVendors");
    sowery::Plow plow;
    QVERIFY(plow.AddCrop({"after", "1", "", "", "", "", "", "A-1", ""}, {1, 2, 3, 4, 5, 6, 7, 0},
                         QDateTime(QDate(2026, 5, 2), QTime())));
    QCOMPARE(count(db, "tblCrops"), crops + 1);
    QCOMPARE(count(db, "tblEquip"), equip);
    QCOMPARE(count(db, "tblVendors"), vendors);
    QVERIFY(plow.AddEquipment({"Tractor", "after", "", "", "", "", "", "AE-1"}, {100, 90},
                              QDateTime(QDate(2026, 5, 2), QTime())));
    QCOMPARE(count(db, "tblCrops"), crops + 1);
    QCOMPARE(count(db, "tblEquip"), equip + 1);
    QCOMPARE(count(db, "tblVendors"), vendors);
    QVERIFY(plow.AddVendor({"after", "", "", "", "", "", "", "", "", "", "", "", "AV-1"}));
    QCOMPARE(count(db, "tblCrops"), crops + 1);
    QCOMPARE(count(db, "tblEquip"), equip + 1);
    QCOMPARE(count(db, "tblVendors"), vendors + 1);
    // Saved where the program reads them.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM tblCrops WHERE CropID = 'A-1'"), 1);
}

} // namespace

// Files a grower could be handed, each restored through the window from "Other file...".
// Those whose records are sound come back with the program's own schema only; the rest
// are refused with what is wrong named, and the database in use stays as it was.
void TestBackup::hostileFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");      // the start of the box after the choice
    QTest::addColumn<QString>("detail");    // named in the refusal
    QTest::addColumn<QList<int>>("counts"); // crops, equipment, suppliers once restored
    const QString refused = "That file is not a Tillora database.";
    QTest::newRow("trigger") << "trigger"
                             << "Replace the records"
                             << "" << QList<int>{30, 3, 3};
    QTest::newRow("view") << "view" << refused << "tblCrops is a view, not a table."
                          << QList<int>{};
    QTest::newRow("endless view") << "endless view" << refused << "tblCrops is a view, not a table."
                                  << QList<int>{};
    QTest::newRow("instead of trigger") << "instead of"
                                        << "Replace the records"
                                        << "" << QList<int>{30, 3, 3};
    QTest::newRow("extra tables") << "extra tables"
                                  << "Replace the records"
                                  << "" << QList<int>{30, 3, 3};
    QTest::newRow("odd page size") << "odd page size"
                                   << "Replace the records"
                                   << "" << QList<int>{30, 3, 3};
    QTest::newRow("zero length") << "zero length"
                                 << "That file is empty"
                                 << "" << QList<int>{};
    QTest::newRow("symlink to a system file")
        << "system file" << refused << "Not an SQLite database." << QList<int>{};
    QTest::newRow("large sparse file of zeros")
        << "sparse zeros" << refused << "Not an SQLite database." << QList<int>{};
    QTest::newRow("log beside the file") << "log beside"
                                         << "Replace the records"
                                         << "" << QList<int>{21, 2, 2};
    QTest::newRow("text in a number column")
        << "text in a number"
        << "That file holds a value Tillora cannot keep."
        << "The row with ID 7 of tblCrops holds a text where a number belongs." << QList<int>{};
    QTest::newRow("a key taken twice")
        << "key taken twice"
        << "That file holds a value Tillora cannot keep."
        << "UNIQUE constraint failed: tblEquip.EquipID" << QList<int>{};
}

void TestBackup::hostileFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QFETCH(QString, detail);
    QFETCH(QList<int>, counts);
    MainFixture f;
    const QString db = f.folder.databasePath();
    fill(db, 200, "in use");
    const QString chosen = f.folder.root() + "/handed/chosen.mgr";
    QDir().mkpath(f.folder.root() + "/handed");
    makeHostile(kind, chosen);
    if (QTest::currentTestFailed()) {
        return;
    }
    const QByteArray held = digest(db);
    const QStringList ownSchema = schemaNames(db);
    const bool restores = !counts.isEmpty();

    f.tk.fileAnswers = {chosen};
    if (restores) {
        f.tk.answer(Answer::Yes);
    }
    f.tk.answer(Answer::Ok);
    onRestoreDialog([](frmRestore* d) { d->findChild<QPushButton*>("cmdOther")->click(); });
    menuItem(f.main, "mnuUtilitiesRestore")->trigger();
    const QList<ShownBox> boxes = f.tk.takeShown();
    QVERIFY(!boxes.isEmpty());
    QVERIFY2(boxes[0].text.startsWith(said), qPrintable(boxes[0].text));
    QVERIFY2(boxes[0].text.contains(detail), qPrintable(boxes[0].text));
    const QStringList before =
        QDir(f.folder.path() + "/toolshed/backups").entryList({"harvo-before-restore-*"});
    if (!restores) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, Icon::Critical);
        QCOMPARE(digest(db), held);
        QVERIFY(before.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].icon, Icon::Information);
    QVERIFY2(boxes[1].text.contains(QStringLiteral("%1 crops, %2 equipment items, %3 suppliers.")
                                        .arg(counts[0])
                                        .arg(counts[1])
                                        .arg(counts[2])),
             qPrintable(boxes[1].text));
    QCOMPARE(before.size(), 1);
    QCOMPARE(digest(f.folder.path() + "/toolshed/backups/" + before[0]), held);
    QCOMPARE(count(db, "tblCrops"), counts[0]);
    QCOMPARE(count(db, "tblEquip"), counts[1]);
    QCOMPARE(count(db, "tblVendors"), counts[2]);
    // The records came, the file's schema did not: no trigger, view, index or table of its.
    QCOMPARE(schemaNames(db), ownSchema);
    const sowery::FileReport report = sowery::InspectDatabase(db, sowery::Inspection::Full);
    QVERIFY2(report.ok(), qPrintable(report.detail));
    saveEachKind(db);
    QVERIFY(QDir(f.folder.path() + "/toolshed")
                .entryList({"harvo.mgr.restoring*"}, QDir::Files | QDir::Hidden)
                .isEmpty());
}

// The records are written into the file itself: its inode, mode and link stay, and
// connections opened before the restore (another program's, a Plow) read the restored
// records at their next read, in either journal mode.
void TestBackup::restoreWritesInPlaceForEveryReader_data() {
    QTest::addColumn<QString>("journal");
    QTest::addColumn<bool>("symlinked");
    QTest::newRow("write-ahead log") << "WAL" << false;
    QTest::newRow("rollback journal") << "DELETE" << false;
    QTest::newRow("harvo.mgr a link, write-ahead log") << "WAL" << true;
}

void TestBackup::restoreWritesInPlaceForEveryReader() {
    QFETCH(QString, journal);
    QFETCH(bool, symlinked);
    TempAppFolder folder;
    const QString db = folder.databasePath();
    QString real = db;
    if (symlinked) {
        real = folder.root() + "/elsewhere/harvo.mgr";
        QDir().mkpath(folder.root() + "/elsewhere");
        QVERIFY(QFile::rename(db, real));
        QVERIFY(QFile::link(real, db));
    }
    fill(db, 50, "in use");
    withDb(db, [&](QSqlDatabase& c) {
        QSqlQuery q(c);
        QVERIFY(q.exec("PRAGMA journal_mode=" + journal));
    });
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &before), 0);
    const QString chosen = folder.root() + "/chosen.mgr";
    makeDatabase(chosen, 20, "restored");

    // Another program's connection, open and read before the restore.
    QSqlDatabase kept = QSqlDatabase::addDatabase("QSQLITE", "kept-reader");
    kept.setDatabaseName(db);
    QVERIFY(kept.open());
    auto keptCount = [&] {
        QSqlQuery q(kept);
        return q.exec("SELECT COUNT(*) FROM tblCrops WHERE CropName = 'restored'") && q.next()
                   ? q.value(0).toInt()
                   : -1;
    };
    QCOMPARE(keptCount(), 0);
    sowery::Plow second;
    QCOMPARE(second.CountCrops()->Fields(QStringLiteral("TotalCrops")).toInt(), 50);
    if (journal == "DELETE") {
        // The Plow's opening moves a file on a local disk to the log; this row keeps the
        // rollback journal.
        QSqlQuery q(kept);
        QVERIFY(q.exec("PRAGMA journal_mode=DELETE"));
    }

    const backup::RestoreResult result =
        backup::RestoreDatabase(folder.path(), chosen, QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QCOMPARE(int(result.status), int(backup::RestoreResult::Status::Restored));

    QCOMPARE(keptCount(), 20);
    QCOMPARE(second.CountCrops()->Fields(QStringLiteral("TotalCrops")).toInt(), 20);
    kept.close();
    kept = QSqlDatabase();
    QSqlDatabase::removeDatabase("kept-reader");
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & 0777, mode_t(0600));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(QFileInfo(db).isSymLink(), symlinked);
    QCOMPARE(digest(db), digest(chosen));
    QCOMPARE(digest(result.safetyCopy).isEmpty(), false);
    QCOMPARE(count(result.safetyCopy, "tblCrops"), 50);
}

// The reports keep their connection from one report to the next; after a restore, the
// next report shows the restored records.
void TestBackup::anOpenReportShowsTheRestoredRecords() {
    MainFixture f;
    fill(f.folder.databasePath(), 60, "in use");
    const QString chosen = f.folder.root() + "/chosen.mgr";
    makeDatabase(chosen, 25, "restored");
    auto reportRows = [&] {
        menuItem(f.main, "mnuReportsCropCost")->trigger();
        const auto rows = reports::TheDataReport().Rows(reports::ReportId::CropCost);
        const int n = rows ? rows->Count() : -1;
        f.main.Area()->closeAllSubWindows();
        return n;
    };
    QCOMPARE(reportRows(), 60);
    f.tk.fileAnswers = {chosen};
    f.tk.answer(Answer::Yes);
    f.tk.answer(Answer::Ok);
    onRestoreDialog([](frmRestore* d) { d->findChild<QPushButton*>("cmdOther")->click(); });
    menuItem(f.main, "mnuUtilitiesRestore")->trigger();
    QCOMPARE(f.tk.takeShown().size(), 2);
    QCOMPARE(reportRows(), 25);
}

// The list is there at once, one row per copy, and fills in as each is read; a copy that
// is not a sound database of the program (here one whose crop table is an endless view)
// is marked and holds up nothing.
void TestBackup::theListShowsAtOnceAndFillsIn() {
    MainFixture f;
    const QString backups = f.folder.path() + "/toolshed/backups";
    fill(f.folder.databasePath(), 40, "kept");
    QVERIFY(
        !backup::RunDailyBackup(f.folder.databasePath(), backups, QDate(2026, 12, 15)).failed());
    makeHostile("endless view", backups + "/harvo-2026-12-14.mgr");
    QStringList crops;
    int rowsAtOnce = -1;
    onRestoreDialog([&](frmRestore* d) {
        auto* list = d->findChild<QTreeWidget*>("lvBackups");
        rowsAtOnce = list->topLevelItemCount();
        QTRY_VERIFY(d->ListRead());
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            crops << list->topLevelItem(i)->text(2);
        }
        QVERIFY(!d->findChild<QProgressBar*>("prgReading")->isVisible());
        d->findChild<QPushButton*>("cmdCancel")->click();
    });
    menuItem(f.main, "mnuUtilitiesRestore")->trigger();
    QCOMPARE(rowsAtOnce, 2);
    QCOMPARE(crops, (QStringList{"40", "cannot be read"}));
}

// The copy taken before an import is listed beside the daily copies, newest first, and
// says which step it undoes, as a restore's own copy does.
void TestBackup::theListNamesTheCopiesTakenBeforeARestoreOrAnImport() {
    MainFixture f;
    const QString backups = f.folder.path() + "/toolshed/backups";
    fill(f.folder.databasePath(), 3, "kept");
    QVERIFY(
        !backup::RunDailyBackup(f.folder.databasePath(), backups, QDate(2026, 12, 14)).failed());
    for (const char* name :
         {"harvo-before-import-2026-12-15-093005.mgr", "harvo-before-restore-2026-12-14-164205.mgr",
          "harvo-before-import-2026-12-16.mgr",
          "harvo-before-export-2026-12-16-"
          "101010.mgr"}) {
        QVERIFY(QFile::copy(backups + "/harvo-2026-12-14.mgr", backups + "/" + name));
    }
    const QList<backup::Copy> copies = backup::ListCopies(backups);
    QStringList listed;
    for (const backup::Copy& copy : copies) {
        listed << QFileInfo(copy.path).fileName();
    }
    QCOMPARE(listed,
             (QStringList{"harvo-before-import-2026-12-15-093005.mgr",
                          "harvo-before-restore-2026-12-14-164205.mgr", "harvo-2026-12-14.mgr"}));
    QCOMPARE(int(copies[0].made), int(backup::Copy::Made::BeforeImport));
    QCOMPARE(copies[0].taken, QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)));
    QCOMPARE(int(copies[1].made), int(backup::Copy::Made::BeforeRestore));
    QCOMPARE(int(copies[2].made), int(backup::Copy::Made::Daily));

    QStringList labels;
    onRestoreDialog([&](frmRestore* d) {
        auto* list = d->findChild<QTreeWidget*>("lvBackups");
        QTRY_VERIFY(d->ListRead());
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            labels << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(2);
        }
        d->findChild<QPushButton*>("cmdCancel")->click();
    });
    menuItem(f.main, "mnuUtilitiesRestore")->trigger();
    const QLocale locale;
    const auto at = [&locale](int hour, int minute) {
        return locale.toString(QTime(hour, minute), QLocale::ShortFormat);
    };
    QCOMPARE(labels,
             (QStringList{"Tuesday, December 15, 2026 " + at(9, 30) + " (before an import) | 3",
                          "Monday, December 14, 2026 " + at(16, 42) + " (before a restore) | 3",
                          "Monday, December 14, 2026 | 3"}));
}

// A read that runs past its limit, or is called off, ends with its own verdict instead of
// running on; the same file read without the limit is sound.
void TestBackup::aReadPastItsLimitIsCutOff() {
    TempAppFolder folder;
    const QString path = folder.root() + "/large.mgr";
    makeDatabase(path, 20000, "large");
    std::atomic<bool> stop{true};
    sowery::ReadBounds calledOff;
    calledOff.cancel = &stop;
    QCOMPARE(int(sowery::InspectDatabase(path, sowery::Inspection::Full, calledOff).verdict),
             int(sowery::FileReport::Verdict::TooSlow));
    sowery::ReadBounds noTime;
    noTime.limitMs = -1;
    QCOMPARE(int(sowery::InspectDatabase(path, sowery::Inspection::Full, noTime).verdict),
             int(sowery::FileReport::Verdict::TooSlow));
    const QString target = folder.root() + "/fresh.mgr";
    QCOMPARE(int(sowery::ImportDatabase(path, target, QString(), calledOff).verdict),
             int(sowery::FileReport::Verdict::TooSlow));
    QVERIFY(!QFile::exists(target));
    const sowery::FileReport whole = sowery::ImportDatabase(path, target);
    QVERIFY2(whole.ok(), qPrintable(whole.detail));
    QCOMPARE(whole.crops, 20000);
    QCOMPARE(digest(target), digest(path));
}

// A copy made with Back Up Now under the name it suggests is outside the daily rotation
// and outlives twenty days of it.
void TestBackup::aCopyMadeByHandOutlivesTheRotation() {
    MainFixture f;
    fill(f.folder.databasePath(), 30, "by hand");
    const QString backups = f.folder.path() + "/toolshed/backups";
    const QString kept = backups + "/" + backup::KeptName(f.tk.today);
    f.tk.fileAnswers = {kept};
    f.tk.answer(Answer::Ok);
    menuItem(f.main, "mnuUtilitiesBackUp")->trigger();
    QCOMPARE(f.tk.fileRequests.value(0).suggested, kept);
    QCOMPARE(f.tk.takeShown().size(), 1);
    const QByteArray held = digest(kept);
    QVERIFY(!held.isEmpty());
    for (int day = 0; day < 20; ++day) {
        fill(f.folder.databasePath(), 1, "day");
        const backup::DailyResult r =
            backup::RunDailyBackup(f.folder.databasePath(), backups, f.tk.today.addDays(day));
        QVERIFY2(!r.failed(), qPrintable(r.error));
        QVERIFY(!r.removed.contains(kept));
    }
    QCOMPARE(dailyNames(backups).size(), backup::KeepDaily);
    QCOMPARE(digest(kept), held);
}

// Two copies of the program started on one day take the day's copy at once: each makes
// its own under a name of its own and removes only its own, so both end with the whole copy.
void TestBackup::twoProcessesStartingOnOneDayBothLeaveAWholeCopy() {
    TempAppFolder folder;
    fill(folder.databasePath(), 20000, "shared");
    const QByteArray whole = digest(folder.databasePath());
    const QString backups = folder.path() + "/toolshed/backups";
    for (int round = 0; round < 6; ++round) {
        QDir(backups).removeRecursively();
        QProcess first, second;
        const QStringList args{"--daily", folder.path(), "2026-12-16"};
        first.start(QStringLiteral(RESTORE_HELPER), args);
        second.start(QStringLiteral(RESTORE_HELPER), args);
        QVERIFY(first.waitForFinished(60000));
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(digest(backups + "/harvo-2026-12-16.mgr"), whole);
        QCOMPARE(QDir(backups).entryList(QDir::Files), QStringList{"harvo-2026-12-16.mgr"});
    }
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
