// Start-up, shutdown, the error log, the main window and its menus.
#include "frmaddconfig.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "guifixture.h"
#include "modglobal.h"
#include "modmain.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {

QStringList logLines(const TempAppFolder& folder) {
    QFile file(folder.path() + "/bin/error.log");
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

const QString Rule = "%" + QString(51, '-') + "%";
const QString Frame = "%" + QString(51, ' ') + "%";

// Another program holding the database file: an exclusive transaction on a connection of
// its own keeps every other connection from reading until it is released.
class FileHolder {
  public:
    explicit FileHolder(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(path);
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
            qFatal("cannot hold the database file");
        }
    }
    ~FileHolder() {
        release();
        QSqlDatabase::removeDatabase(Name);
    }
    void release() {
        QSqlDatabase db = QSqlDatabase::database(Name, false);
        if (db.isOpen()) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }

  private:
    static constexpr const char* Name = "holder";
};

// Hides the first-run profile window should it appear, so that a test which must not see
// it fails instead of waiting on it for ever.
class FirstRunWatch {
  public:
    FirstRunWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (frmAddConfig* window = frmAddConfig::Instance(); window && window->isVisible()) {
                seen = true;
                window->hide();
            }
        });
        timer_.start(20);
    }
    bool seen = false;

  private:
    QTimer timer_;
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

  private slots:
    void missingDatabaseEndsWithItsMessageAndNoLog();
    void busyDatabaseEndsWithoutAskingForAProfile();
    void databaseFreedDuringTheRetriesLetsStartUpGoOn();
    void startsIntoTheMainWindow();
    void unexpectedFailureIsLogged();
    void sundayPurgesTheLog_data();
    void sundayPurgesTheLog();
    void pauseWaitsWholeSeconds_data();
    void pauseWaitsWholeSeconds();
    void splashRunsItsBarToTheEnd();
    void caption_data();
    void caption();
    void menuTable();
    void guardedOpenOnEmptyTable();
    void oneWindowPerKindAndCascade();
    void exitEndsAtOnce();
    void checkDatabaseMakesAppFolderCurrent();
};

void TestStartup::missingDatabaseEndsWithItsMessageAndNoLog() {
    GuiFixture f;
    QVERIFY(QFile::remove(f.folder.databasePath()));
    f.tk.answer(Answer::Ok);
    QVERIFY(!StartUp());
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral(" CRITICAL ERROR - DATABASE NOT FOUND"));
    QCOMPARE(boxes[0].text, QStringLiteral("Database Not Found.\r\n\r\nThe database cannot be "
                                           "renamed and must reside in the original installation "
                                           "folder! "));
    QCOMPARE(boxes[0].icon, Icon::Critical);
    QCOMPARE(f.tk.endedWith, QList<int>{0});
    QVERIFY(!MainWindow());
    QVERIFY(!QFile::exists(f.folder.path() + "/bin/error.log"));
    QVERIFY(!QFile::exists(f.folder.databasePath())); // not recreated empty
}

// A failed profile query is not an empty profile table: the first-run window would store
// a second profile. Start-up retries for a few seconds, then says the file is busy.
void TestStartup::busyDatabaseEndsWithoutAskingForAProfile() {
    GuiFixture f;
    f.addProfile();
    f.tk.fastClock = true;
    FileHolder holder(f.folder.databasePath());
    FirstRunWatch watch;
    f.tk.answer(Answer::Ok);
    QVERIFY(!StartUp());
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral(" CRITICAL ERROR - DATABASE BUSY"));
    QCOMPARE(boxes[0].text, QStringLiteral("The database is in use by another program.\r\n\r\n"
                                           "Close the other program and start Tillora again. "));
    QCOMPARE(boxes[0].icon, Icon::Critical);
    QCOMPARE(boxes[0].buttons, Buttons::Ok);
    QVERIFY(!watch.seen);
    QVERIFY(ShutDownRequested());
    QCOMPARE(f.tk.endedWith, QList<int>{0});
    QVERIFY(!MainWindow());
    QVERIFY(app::strOwnerName.isEmpty());
    holder.release();
    QCOMPARE(f.folder.rows("SELECT FullName FROM tblConfig"),
             (QVector<QVariantList>{{QStringLiteral("Ann Grower")}}));
}

void TestStartup::databaseFreedDuringTheRetriesLetsStartUpGoOn() {
    GuiFixture f;
    f.addProfile();
    f.tk.fastClock = true;
    FileHolder holder(f.folder.databasePath());
    // Nothing before the profile check lets events run: the first chance this timer gets
    // is the pause after the first, refused, attempt.
    bool releasedBeforeTheProfileWasRead = false;
    QTimer::singleShot(0, [&] {
        releasedBeforeTheProfileWasRead = app::strOwnerName.isEmpty() && !MainWindow();
        holder.release();
    });
    FirstRunWatch watch;
    QVERIFY(StartUp());
    QVERIFY(releasedBeforeTheProfileWasRead);
    QVERIFY(f.tk.shown().isEmpty());
    QVERIFY(!watch.seen);
    QVERIFY(f.tk.endedWith.isEmpty());
    QCOMPARE(app::strOwnerName, QStringLiteral("Ann Grower"));
    QVERIFY(MainWindow() && MainWindow()->isVisible());
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblConfig").toInt(), 1);
}

void TestStartup::startsIntoTheMainWindow() {
    GuiFixture f;
    f.addProfile();
    f.tk.fastClock = true;
    QApplication::clipboard()->setText("left over");
    QVERIFY(StartUp());
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QVERIFY(MainWindow());
    QVERIFY(MainWindow()->isVisible());
    QVERIFY(MainWindow()->windowState() & Qt::WindowMaximized);
    QCOMPARE(app::strOwnerName, QStringLiteral("Ann Grower"));
    QVERIFY(f.tk.shown().isEmpty());
    QVERIFY(f.tk.endedWith.isEmpty());
    // The splash is gone before the main window shows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QVERIFY(!qobject_cast<frmSplash*>(w) || !w->isVisible());
    }
}

void TestStartup::unexpectedFailureIsLogged() {
    GuiFixture f;
    f.addProfile();
    f.tk.fastClock = true;
    f.tk.todayFails = [] { throw app::AppError(13, "Type mismatch"); };
    f.tk.answer(Answer::Ok);
    QVERIFY(!StartUp());
    auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Tillora"));
    QCOMPARE(boxes[0].text, QStringLiteral("ERROR #13\r\n\r\nType mismatch\r\nIn the: ModMain code "
                                           "module\r\nProcedure: SubMain Load Procedure"));
    QVERIFY(!MainWindow());
    QStringList lines = logLines(f.folder);
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[0], Rule);
    QCOMPARE(lines[1], QStringLiteral("           Tillora - Error Log"));
    QCOMPARE(lines[2], Rule);
    QCOMPARE(lines[3], Frame);
    QVERIFY(lines[4].endsWith("Error:13"));
    QCOMPARE(lines[5], QStringLiteral("SubMain Load Procedure"));
    QCOMPARE(lines[6], QStringLiteral("---"));
    QCOMPARE(lines[7], QStringLiteral("Type mismatch"));
    QCOMPARE(lines[8], Rule);

    // A second failure appends six lines.
    f.tk.answer(Answer::Ok);
    f.tk.todayFails = [] { throw app::AppError(5, "Invalid procedure call"); };
    QVERIFY(!StartUp());
    lines = logLines(f.folder);
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines[9], Frame);
    QVERIFY(lines[10].endsWith("Error:5"));
    QCOMPARE(lines[14], Rule);
    f.tk.takeShown();
    // A path or file access failure (75) at the same step is passed over: the weekday test
    // then counts as passed and the log is purged.
    f.tk.todayFails = [] { throw app::AppError(75, "Path/File access error"); };
    QVERIFY(StartUp());
    QVERIFY(f.tk.shown().isEmpty());
    QVERIFY(!QFile::exists(f.folder.path() + "/bin/error.log"));
}

void TestStartup::sundayPurgesTheLog_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("logLeft");
    QTest::newRow("Sunday") << QDate(2026, 12, 13) << false;
    QTest::newRow("Monday") << QDate(2026, 12, 14) << true;
    QTest::newRow("Saturday") << QDate(2026, 12, 19) << true;
}

void TestStartup::sundayPurgesTheLog() {
    QFETCH(QDate, today);
    QFETCH(bool, logLeft);
    GuiFixture f;
    f.addProfile();
    f.tk.fastClock = true;
    f.tk.today = today;
    WriteErrorLog(1, "old");
    QVERIFY(QFile::exists(f.folder.path() + "/bin/error.log"));
    QVERIFY(StartUp());
    QCOMPARE(QFile::exists(f.folder.path() + "/bin/error.log"), logLeft);
}

void TestStartup::pauseWaitsWholeSeconds_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");
    QTest::newRow("0") << 0 << 0 << 1000;
    QTest::newRow("2") << 2 << 2000 << 3000;
}

void TestStartup::pauseWaitsWholeSeconds() {
    QFETCH(int, seconds);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    GuiFixture f;
    // Start just after a second boundary so the measured span is the whole wait.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == second) {
    }
    QElapsedTimer timer;
    timer.start();
    QVERIFY(Pause(seconds));
    const qint64 ms = timer.elapsed();
    // A little room above the limit for a busy machine.
    QVERIFY2(ms >= minMs && ms <= maxMs + 250, qPrintable(QString::number(ms)));
}

void TestStartup::splashRunsItsBarToTheEnd() {
    GuiFixture f;
    f.tk.fastClock = true;
    app::strOwnerName = "Ann Grower";
    frmSplash splash;
    splash.Load();
    QCOMPARE(splash.prgBar->value(), 16);
    QCOMPARE(splash.prgBar->maximum(), 16);
    QCOMPARE(splash.lblOwner->text(), QStringLiteral("Ann Grower"));
    QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 2.2.1"));
    QCOMPARE(splash.windowTitle(), QStringLiteral("Initializing the database, please wait..."));
}

void TestStartup::caption_data() {
    QTest::addColumn<QString>("fullName");
    QTest::newRow("owner") << "Ann Grower";
    QTest::newRow("empty") << "";
}

void TestStartup::caption() {
    QFETCH(QString, fullName);
    GuiFixture f;
    f.addProfile(fullName);
    f.tk.fastClock = true;
    QVERIFY(StartUp());
    QCOMPARE(MainWindow()->windowTitle(),
             QStringLiteral("Tillora  -  2.2.1   Main Screen Menu  -  ") + fullName);
}

void TestStartup::menuTable() {
    GuiFixture f;
    frmMain main;
    struct Entry {
        QString menu;
        QStringList items; // "-" separators; "caption|shortcut"
    };
    const QList<Entry> expected{
        {"&File",
         {"Add Crop Record", "-", "Add Equipment Record", "-", "Add Supplier Record", "-",
          "eXit|Ctrl+X"}},
        {"&Utilities",
         {"Update Crop Records", "-", "Update Equipment Records", "-", "Update Supplier Records",
          "-", "Remove Records"}},
        {"&Reports",
         {"Crop Cost Report", "-", "Crop Yield Report", "-", "Equipment Inventory Report", "-",
          "Supplier List"}},
        {"&Profile", {"Update Owner Profile"}},
        {"&Windows",
         {"Cascade", "-", "Tile Vertically", "-", "Tile Horizontally", "-", "Arrange Icons"}},
        {"&Help", {"Help|Ctrl+H", "-", "About|Ctrl+A"}},
    };
    const auto menus = main.menuBar()->actions();
    QCOMPARE(menus.size(), expected.size());
    for (int m = 0; m < menus.size(); ++m) {
        QCOMPARE(menus[m]->text(), expected[m].menu);
        QStringList items;
        for (QAction* a : menus[m]->menu()->actions()) {
            if (a->isSeparator()) {
                items << "-";
            } else if (a->shortcut().isEmpty()) {
                items << a->text();
            } else {
                items << a->text() + "|" + a->shortcut().toString();
            }
        }
        QCOMPARE(items, expected[m].items);
    }
}

void TestStartup::guardedOpenOnEmptyTable() {
    GuiFixture f;
    frmMain main;
    main.show();
    f.tk.answer(Answer::Ok);
    main.findChild<QAction*>("mnuUtilitiesUpdateCrop")->trigger();
    auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("No Crop Records Were Found! "));
    QCOMPARE(boxes[0].title, QStringLiteral("Tillora"));
    QCOMPARE(boxes[0].icon, Icon::Exclamation);
    QVERIFY(main.Area()->subWindowList().isEmpty());
    f.folder.exec("INSERT INTO tblCrops (CropID, CropName) VALUES ('C-1', 'Corn')");
    main.findChild<QAction*>("mnuUtilitiesUpdateCrop")->trigger();
    QCOMPARE(main.Area()->subWindowList().size(), 1);
    QVERIFY(f.tk.shown().isEmpty());
}

void TestStartup::oneWindowPerKindAndCascade() {
    GuiFixture f;
    frmMain main;
    main.resize(1400, 1000);
    main.show();
    QAction* addCrop = main.findChild<QAction*>("mnuFileAddCrop");
    QAction* profile = main.findChild<QAction*>("mnuProfileUpdate");
    addCrop->trigger();
    auto* name = child<QLineEdit>(main.FindChild("frmAddCrop"), "txtBox(0)");
    QTest::keyClicks(name, "Corn");
    profile->trigger();
    QCOMPARE(main.Area()->activeSubWindow()->widget()->objectName(),
             QStringLiteral("frmUpdateConfig"));
    addCrop->trigger();
    const auto subs = main.Area()->subWindowList();
    QCOMPARE(subs.size(), 2);
    QCOMPARE(main.Area()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmAddCrop"));
    QCOMPARE(name->text(), QStringLiteral("Corn")); // brought forward with its entries
    // Cascaded: each window stands below and to the right of the one before.
    QVERIFY(subs[0]->pos() != subs[1]->pos());
    main.TileVertically();
    QCOMPARE(subs[0]->y(), 0);
    QCOMPARE(subs[1]->y(), 0);
    QVERIFY(subs[0]->x() != subs[1]->x());
    main.TileHorizontally();
    QCOMPARE(subs[0]->x(), 0);
    QVERIFY(subs[0]->y() != subs[1]->y());
}

void TestStartup::exitEndsAtOnce() {
    GuiFixture f;
    frmMain main;
    main.show();
    main.findChild<QAction*>("mnuFileAddCrop")->trigger();
    main.findChild<QAction*>("mnuFileExit")->trigger();
    QCOMPARE(f.tk.endedWith, QList<int>{0});
    QVERIFY(f.tk.shown().isEmpty());
}

void TestStartup::checkDatabaseMakesAppFolderCurrent() {
    GuiFixture f;
    const QString before = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    QVERIFY(CheckDatabase());
    QCOMPARE(QDir::currentPath(), QDir(f.folder.path()).canonicalPath());
    QDir::setCurrent(before);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
