// Daily copies at start-up, Back Up Now, and Restore From Backup.
#include "backup/backups.h"
#include "backup/frmrestore.h"
#include "guifixture.h"
#include "plow.h"
#include "programfeatures.h"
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
    void failedBackupIsLoggedAndStartUpGoesOn_data();
    void failedBackupIsLoggedAndStartUpGoesOn();
    void backUpNowWritesTheChosenFile();
    void restoreRefusesABadFile_data();
    void restoreRefusesABadFile();
    void restoreFromTheListReplacesTheDatabase();
    void anUnreadableCopyIsMarkedInTheList();
    void restoreIsRefusedWithARecordWindowOpen();
    void serverDatabaseHasNoBackupsOfOurs_data();
    void serverDatabaseHasNoBackupsOfOurs();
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
    // A restore's copy of the records it replaced is not a daily copy and always stays.
    QFile before(backups + "/harvo-before-restore-2020-01-01-120000.mgr");
    QDir().mkpath(backups);
    QVERIFY(before.open(QIODevice::WriteOnly));
    before.close();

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

void TestBackup::failedBackupIsLoggedAndStartUpGoesOn_data() {
    QTest::addColumn<QString>("blocker"); // a folder made where a file must go, or reverse
    QTest::addColumn<bool>("blockerIsFolder");
    QTest::newRow("backups folder is a file") << "toolshed/backups" << false;
    QTest::newRow("copy cannot be written")
        << "toolshed/backups/harvo-2026-12-16.mgr.partial/x" << true;
}

void TestBackup::failedBackupIsLoggedAndStartUpGoesOn() {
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
    QVERIFY(StartUp());
    QVERIFY(MainWindow() && MainWindow()->isVisible());
    backup::WaitForAutoBackup();
    QVERIFY(backup::LastAutoBackup().failed());
    QVERIFY(f.tk.shown().isEmpty()); // the log only: the user is not troubled
    const QStringList log = logText(f.folder.path());
    QVERIFY2(!log.filter("Automatic backup to ").isEmpty(), qPrintable(log.join('\n')));
    QVERIFY(dailyNames(f.folder.path() + "/toolshed/backups").isEmpty());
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
             f.folder.path() + "/toolshed/backups/harvo-2026-12-16.mgr");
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
// the database opens and holds either all the old records or all the restored ones.
void TestBackup::restoreKilledAtRandomMomentsLeavesOldOrNew() {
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
        QFile::remove(db);
        QVERIFY(QFile::copy(oldFile, db));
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
        const sowery::FileReport report = sowery::InspectDatabase(db, sowery::Inspection::Full);
        QVERIFY2(report.ok(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(report.detail)));
        const QByteArray now = digest(db);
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

// Restoring over a database whose log holds rows: the safety copy keeps them, and the
// restored file never meets the old file's log, neither this program's next connection
// nor one that another program (here the folder's own) still holds on the old file.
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
    QVERIFY(!QFile::exists(db + "-wal"));
    QVERIFY(!QFile::exists(db + "-shm"));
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

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
