// Start-up, shutdown, the error log, the main window and its menus.
#include "guifixture.h"
#include "profile/frmaddconfig.h"
#include "shell/frmconnecting.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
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

// Watches the splash while it is up, from the outside: every value its bar takes, with the
// window, its texts and the main window as they stand at that moment. The fast clock never
// lets a pause run events, so the bar's own signal is the one moment to look.
class SplashWatch : public QObject {
  public:
    explicit SplashWatch(ScriptedToolkit* toolkit) : toolkit_(toolkit) {
        qApp->installEventFilter(this);
    }
    ~SplashWatch() override { qApp->removeEventFilter(this); }

    struct Step {
        int value;
        int maximum;
        bool shown; // the splash and its bar
        bool mainShown;
        QString title, owner, version;
        QDateTime clock;
    };
    QList<Step> steps;
    int mainShows = 0;
    bool splashUpWhenMainShowed = false;

    QList<int> values() const {
        QList<int> out;
        for (const Step& step : steps) {
            out << step.value;
        }
        return out;
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show) {
            return false;
        }
        if (auto* splash = qobject_cast<frmSplash*>(object); splash && splash != splash_) {
            splash_ = splash;
            connect(splash->prgBar, &QProgressBar::valueChanged, this, [this, splash](int value) {
                steps.append({value, splash->prgBar->maximum(),
                              splash->isVisible() && splash->prgBar->isVisible(),
                              MainWindow() && MainWindow()->isVisible(), splash->windowTitle(),
                              splash->lblOwner->text(), splash->lblVersion->text(),
                              toolkit_->Now()});
            });
        } else if (object == MainWindow()) {
            ++mainShows;
            splashUpWhenMainShowed = splash_ && splash_->isVisible();
        }
        return false;
    }

  private:
    ScriptedToolkit* toolkit_;
    QPointer<frmSplash> splash_;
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
    void unreachableServerEndsLikeAMissingDatabase();
    void chooseDatabase_data();
    void chooseDatabase();
    void databaseOption_data();
    void databaseOption();
    void refusedSettingEndsLikeAMissingDatabase();
    void busyDatabaseEndsWithoutAskingForAProfile();
    void failedStartUpEndsWithItsStatus_data();
    void failedStartUpEndsWithItsStatus();
    void silentServerShowsTheConnectingWindow_data();
    void silentServerShowsTheConnectingWindow();
    void connectingWindowNamesTheServer_data();
    void connectingWindowNamesTheServer();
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
    QCOMPARE(f.tk.endedWith, QList<int>{ExitDatabaseNotFound});
    QVERIFY(!MainWindow());
    QVERIFY(!QFile::exists(f.folder.path() + "/bin/error.log"));
    QVERIFY(!QFile::exists(f.folder.databasePath())); // not recreated empty
}

// A server that cannot be reached ends start-up as a missing file does, with the server's
// reason, and the file beside the program is never used instead.
void TestStartup::unreachableServerEndsLikeAMissingDatabase() {
    GuiFixture f;
    QTemporaryDir nowhere; // a socket folder where no server listens
    QFile ini(f.folder.path() + "/toolshed/database.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("# the farm office server\n[database]\nurl = postgresql:///tillora?host=" +
              nowhere.path().toUtf8() + "\n");
    ini.close();
    f.tk.answer(Answer::Ok);
    QVERIFY(!StartUp());
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral(" CRITICAL ERROR - DATABASE NOT FOUND"));
    QVERIFY2(boxes[0].text.startsWith("Database Not Found.\r\n\r\nThe database server cannot be "
                                      "reached:\r\n"),
             qPrintable(boxes[0].text));
    QVERIFY2(boxes[0].text.contains(nowhere.path()), qPrintable(boxes[0].text));
    QCOMPARE(boxes[0].icon, Icon::Critical);
    QCOMPARE(f.tk.endedWith, QList<int>{ExitDatabaseNotFound});
    QVERIFY(!MainWindow());
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblConfig").toInt(), 0);
    sowery::SetDatabaseUrl(QString());
}

void TestStartup::chooseDatabase_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("ini"); // empty: no file
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("refusal"); // after "<file>, line ": empty when none
    const QString server = "postgresql://grower@farm:5432/tillora";
    const QByteArray s = server.toUtf8();
    QTest::newRow("nothing: the file") << QStringList{"plotkeep"} << QByteArray() << ""
                                       << "";
    QTest::newRow("option") << QStringList{"plotkeep", "--database", server} << QByteArray()
                            << server << "";
    QTest::newRow("option with =")
        << QStringList{"plotkeep", "--database=" + server} << QByteArray() << server << "";
    QTest::newRow("settings file")
        << QStringList{"plotkeep"} << QByteArray("; comment\n[database]\n  URL =  " + s + "  \n")
        << server << "";
    QTest::newRow("option wins over the file")
        << QStringList{"plotkeep", "--database", "postgresql:///other"} << QByteArray("url=" + s)
        << "postgresql:///other"
        << "";
    QTest::newRow("file without a url") << QStringList{"plotkeep"} << QByteArray("# none\n") << ""
                                        << "";

    // Lines as growers write them by hand.
    const QStringList plain{"plotkeep"};
    QTest::newRow("double quotes") << plain << QByteArray("url = \"" + s + "\"\n") << server << "";
    QTest::newRow("single quotes, comment after")
        << plain << QByteArray("url='" + s + "'   # the office\r\n") << server << "";
    QTest::newRow("keyword string, quoted")
        << plain << QByteArray("url = \"host=farm dbname=tillora\"") << "host=farm dbname=tillora"
        << "";
    QTest::newRow("byte order mark, Windows line ends")
        << plain << QByteArray("\xEF\xBB\xBF# office\r\nurl = " + s + "\r\n") << server << "";
    QTest::newRow("commented out") << plain << QByteArray("# url = " + s + "\n") << ""
                                   << "";
    QTest::newRow("the last url wins")
        << plain << QByteArray("url = postgresql:///old\nurl = " + s) << server << "";
    QTest::newRow("quote never closed")
        << plain << QByteArray("[database]\nurl = \"" + s + "\n") << ""
        << "2: the url opens a quote (\") that the line does not close.";
    QTest::newRow("address cut by a line break")
        << plain << QByteArray("url = postgresql://grower@farm\n:5432/tillora\n") << ""
        << "2: this line is not a setting (name = value).";
    QTest::newRow("keyword string cut by a line break")
        << plain << QByteArray("url = host=farm\ndbname=tillora\n") << ""
        << "2: the only setting here is url, not dbname.";
    QTest::newRow("empty value") << plain << QByteArray("\n\nurl =\n") << ""
                                 << "3: the url has no value.";
    QTest::newRow("empty quotes") << plain << QByteArray("url = ''") << ""
                                  << "1: the url has no value.";
    QTest::newRow("not an address")
        << plain << QByteArray("url = farm\n") << ""
        << "1: the url is neither a postgresql:// address nor keyword=value settings (such as "
           "host=farmserver dbname=tillora).";
    QTest::newRow("text after the closing quote")
        << plain << QByteArray("url = \"" + s + "\" sslmode=require") << ""
        << "1: text follows the url's closing quote.";
    QTest::newRow("a closing quote alone") << plain << QByteArray("url = " + s + "\"") << ""
                                           << "1: the url closes a quote that it never opens.";
    QTest::newRow("a good url after a bad line is still refused")
        << plain << QByteArray("url = \"" + s + "\nurl = " + s) << ""
        << "1: the url opens a quote (\") that the line does not close.";
}

void TestStartup::chooseDatabase() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, ini);
    QFETCH(QString, url);
    QFETCH(QString, refusal);
    GuiFixture f;
    const QString path = f.folder.path() + "/toolshed/database.ini";
    if (!ini.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    const QString refused = ChooseDatabase(arguments);
    QCOMPARE(refused, refusal.isEmpty() ? QString() : path + ", line " + refusal);
    QCOMPARE(sowery::DatabaseUrl(), url);
    sowery::Plow plow;
    QCOMPARE(plow.GetstrConnect().startsWith("Provider=PostgreSQL;"), !url.isEmpty());
    sowery::SetDatabaseUrl(QString());
}

void TestStartup::databaseOption_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refused");
    QTest::newRow("address") << "postgresql://grower@farm/tillora"
                             << "postgresql://grower@farm/tillora" << false;
    // Found by the fuzzer: a trailing control character was checked away but handed on.
    QTest::newRow("keywords, trailing vertical tab") << "host=farm dbname=tillora\v"
                                                     << "host=farm dbname=tillora" << false;
    QTest::newRow("control character inside") << "postgresql://farm\x01/tillora"
                                              << "" << true;
    QTest::newRow("a bare word") << "farmserver"
                                 << "" << true;
    QTest::newRow("empty: the file") << ""
                                     << "" << false;
}

// --database is read by the file's rule: a value that cannot name a database is refused,
// named as the option, and no file or server is used instead.
void TestStartup::databaseOption() {
    QFETCH(QString, option);
    QFETCH(QString, url);
    QFETCH(bool, refused);
    GuiFixture f;
    const QString refusal = ChooseDatabase({"plotkeep", "--database=" + option});
    QCOMPARE(refusal.startsWith("--database: "), refused);
    QCOMPARE(sowery::DatabaseUrl(), url);
    sowery::SetDatabaseUrl(QString());
}

// A database.ini that cannot be read ends start-up with the file and line named; the file
// database beside the program is not used instead.
void TestStartup::refusedSettingEndsLikeAMissingDatabase() {
    GuiFixture f;
    f.addProfile();
    const QString path = f.folder.path() + "/toolshed/database.ini";
    QFile ini(path);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("# the farm office server\nurl = \"postgresql://grower@farm/tillora\n");
    ini.close();
    f.tk.answer(Answer::Ok);
    QVERIFY(!StartUp());
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral(" CRITICAL ERROR - DATABASE NOT FOUND"));
    QVERIFY2(boxes[0].text.startsWith("Database Not Found.\r\n\r\n"), qPrintable(boxes[0].text));
    QVERIFY2(boxes[0].text.endsWith(path + ", line 2: the url opens a quote (\") that the line "
                                           "does not close."),
             qPrintable(boxes[0].text));
    QVERIFY(!MainWindow());
    QVERIFY(app::strOwnerName.isEmpty());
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
    QCOMPARE(f.tk.endedWith, QList<int>{ExitDatabaseBusy});
    QVERIFY(!MainWindow());
    QVERIFY(app::strOwnerName.isEmpty());
    holder.release();
    QCOMPARE(f.folder.rows("SELECT FullName FROM tblConfig"),
             (QVector<QVariantList>{{QStringLiteral("Ann Grower")}}));
}

// Every way start-up can fail ends the process with a status of its own, never the 0 of
// a normal eXit, and leaves no main window behind.
enum class Failure { NoFile, NoServer, RefusedSetting, Busy, Unexpected };
Q_DECLARE_METATYPE(Failure)

void TestStartup::failedStartUpEndsWithItsStatus_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("status");
    const QString notFound = " CRITICAL ERROR - DATABASE NOT FOUND";
    QTest::newRow("database file missing") << Failure::NoFile << notFound << 2;
    QTest::newRow("server unreachable") << Failure::NoServer << notFound << 2;
    QTest::newRow("database.ini refused") << Failure::RefusedSetting << notFound << 2;
    QTest::newRow("database busy")
        << Failure::Busy << QStringLiteral(" CRITICAL ERROR - DATABASE BUSY") << 3;
    QTest::newRow("unexpected error") << Failure::Unexpected << QStringLiteral("Tillora") << 1;
}

void TestStartup::failedStartUpEndsWithItsStatus() {
    QFETCH(Failure, failure);
    QFETCH(QString, title);
    QFETCH(int, status);
    GuiFixture f;
    f.addProfile();
    f.tk.fastClock = true;
    QTemporaryDir nowhere;
    std::unique_ptr<FileHolder> holder;
    auto writeIni = [&](const QByteArray& text) {
        QFile ini(f.folder.path() + "/toolshed/database.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    };
    switch (failure) {
    case Failure::NoFile:
        QVERIFY(QFile::remove(f.folder.databasePath()));
        break;
    case Failure::NoServer:
        writeIni("url = postgresql:///tillora?host=" + nowhere.path().toUtf8() + "\n");
        break;
    case Failure::RefusedSetting:
        writeIni("url = farm\n");
        break;
    case Failure::Busy:
        holder = std::make_unique<FileHolder>(f.folder.databasePath());
        break;
    case Failure::Unexpected:
        f.tk.todayFails = [] { throw app::AppError(13, "Type mismatch"); };
        break;
    }
    f.tk.answer(Answer::Ok);
    QVERIFY(!StartUp());
    WaitForServerCheck();
    sowery::SetDatabaseUrl(QString());
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, title);
    QCOMPARE(f.tk.endedWith, QList<int>{status});
    QVERIFY(status != ExitNormal);
    QVERIFY(!MainWindow());
}

// A server that takes the connection and then says nothing: start-up shows whom it is
// waiting for and lets the grower give up, or reports the server once it hangs up.
void TestStartup::silentServerShowsTheConnectingWindow_data() {
    QTest::addColumn<bool>("cancel"); // else the server hangs up while the window is up
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("boxes");
    QTest::newRow("Cancel") << true << int(ExitConnectCancelled) << 0;
    QTest::newRow("server hangs up") << false << int(ExitDatabaseNotFound) << 1;
}

void TestStartup::silentServerShowsTheConnectingWindow() {
    QFETCH(bool, cancel);
    QFETCH(int, status);
    QFETCH(int, boxes);
    GuiFixture f;
    f.addProfile();
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> taken;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection()) {
            taken << s;
        }
    });
    const QString server = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    {
        QFile ini(f.folder.path() + "/toolshed/database.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("url = postgresql://grower@" + server.toUtf8() +
                  "/tillora?sslmode=disable&gssencmode=disable\n");
    }
    QString shownServer;
    bool connectedWhileShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        frmConnecting* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* c = qobject_cast<frmConnecting*>(w); c && c->isVisible()) {
                window = c;
            }
        }
        if (!window || !window->isVisible() || !shownServer.isEmpty()) {
            return;
        }
        shownServer = window->lblServer->text();
        connectedWhileShown = !taken.isEmpty();
        if (cancel) {
            QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        } else {
            for (QTcpSocket* s : taken) {
                s->abort();
            }
        }
    });
    watch.start(20);
    if (!cancel) {
        f.tk.answer(Answer::Ok);
    }
    QVERIFY(!StartUp());
    watch.stop();
    QCOMPARE(shownServer, server);
    QVERIFY(connectedWhileShown);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QVERIFY(!qobject_cast<frmConnecting*>(w) || !w->isVisible());
    }
    // A check given up on still waits on the socket: closing it lets the check end.
    for (QTcpSocket* s : taken) {
        s->abort();
    }
    WaitForServerCheck();
    sowery::SetDatabaseUrl(QString());
    const auto shown = f.tk.takeShown();
    QCOMPARE(shown.size(), boxes);
    if (boxes > 0) {
        QVERIFY2(shown[0].text.startsWith("Database Not Found.\r\n\r\nThe database server "
                                          "cannot be reached:"),
                 qPrintable(shown[0].text));
    }
    QCOMPARE(f.tk.endedWith, QList<int>{status});
    QVERIFY(!MainWindow());
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblConfig").toInt(), 1);
}

// The connecting window names the server as the grower wrote it, never the user name or
// a password that someone put in the URL against advice.
void TestStartup::connectingWindowNamesTheServer_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("server");
    QTest::newRow("host and port") << "postgresql://grower@farmserver:5432/tillora"
                                   << "farmserver:5432";
    QTest::newRow("password left out")
        << "postgres://grower:s3cret@farmserver/tillora?sslmode=require"
        << "farmserver";
    QTest::newRow("several hosts") << "postgresql://grower@a:5432,b:5433/tillora"
                                   << "a:5432,b:5433";
    QTest::newRow("socket folder as a parameter")
        << "postgresql:///tillora?host=%2Frun%2Fpostgresql&port=5433"
        << "/run/postgresql:5433";
    QTest::newRow("keyword string") << "host=farmserver port=5432 dbname=tillora user=grower"
                                    << "farmserver:5432";
    QTest::newRow("keyword string, quoted") << "dbname=tillora host='farm server'"
                                            << "farm server";
    QTest::newRow("no host: this computer") << "postgresql:///tillora"
                                            << "this computer";
}

void TestStartup::connectingWindowNamesTheServer() {
    QFETCH(QString, url);
    QFETCH(QString, server);
    QCOMPARE(ServerOf(url), server);
    frmConnecting window(ServerOf(url));
    QCOMPARE(window.lblServer->text(), server);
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
    SplashWatch watch(&f.tk);
    QApplication::clipboard()->setText("left over");
    QVERIFY(StartUp());
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QVERIFY(MainWindow());
    QVERIFY(MainWindow()->isVisible());
    QVERIFY(MainWindow()->windowState() & Qt::WindowMaximized);
    QCOMPARE(app::strOwnerName, QStringLiteral("Ann Grower"));
    QVERIFY(f.tk.shown().isEmpty());
    QVERIFY(f.tk.endedWith.isEmpty());
    // The splash ran its bar while the main window was still hidden, and was gone before
    // the main window showed.
    QCOMPARE(watch.values(), (QList<int>{0, 2, 4, 6, 8, 10, 12, 14, 16}));
    for (const SplashWatch::Step& step : watch.steps) {
        QVERIFY(step.shown);
        QVERIFY(!step.mainShown);
    }
    QCOMPARE(watch.mainShows, 1);
    QVERIFY(!watch.splashUpWhenMainShowed);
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
    QTest::addColumn<bool>("eventsRun");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << true;
}

// On the scripted fast clock every reading is one second after the one before, so a pause
// that started at reading `start` ends at the first reading more than `seconds` whole
// seconds later: before + 1 is its first reading, after - 1 its last.
void TestStartup::pauseWaitsWholeSeconds() {
    QFETCH(int, seconds);
    QFETCH(bool, eventsRun);
    GuiFixture f;
    f.tk.fastClock = true;
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    const QDateTime before = f.tk.Now();
    QVERIFY(Pause(seconds));
    const QDateTime after = f.tk.Now();
    const qint64 waited = before.addSecs(1).secsTo(after.addSecs(-1));
    QCOMPARE(waited, seconds + 1);
    // While it waits, the window system's events run.
    QCOMPARE(ran, eventsRun);
}

void TestStartup::splashRunsItsBarToTheEnd() {
    GuiFixture f;
    f.tk.fastClock = true;
    app::strOwnerName = "Ann Grower";
    SplashWatch watch(&f.tk);
    {
        frmSplash splash;
        splash.Load();
    }
    // Seen while it was up: the bar's every value, the window and its bar shown at each.
    QCOMPARE(watch.values(), (QList<int>{0, 2, 4, 6, 8, 10, 12, 14, 16}));
    for (const SplashWatch::Step& step : watch.steps) {
        QVERIFY2(step.shown, qPrintable(QString::number(step.value)));
        QCOMPARE(step.maximum, 16);
        QCOMPARE(step.title, QStringLiteral("Initializing the database, please wait..."));
        QCOMPARE(step.owner, QStringLiteral("Ann Grower"));
        QCOMPARE(step.version, QStringLiteral("Version 2.2.1"));
    }
    // A pause follows each of the first eight values: the clock passes a second of its own
    // besides the one our reading takes.
    for (int i = 1; i < watch.steps.size(); ++i) {
        QVERIFY2(watch.steps[i - 1].clock.secsTo(watch.steps[i].clock) > 1,
                 qPrintable(QString::number(watch.steps[i].value)));
    }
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
          "&Import Records...|Ctrl+I", "-", "eXit|Ctrl+X"}},
        {"&Utilities",
         {"Update Crop Records", "-", "Update Equipment Records", "-", "Update Supplier Records",
          "-", "Remove Records", "-", "&Back Up Now...", "-", "Restore &From Backup..."}},
        {"&Reports",
         {"Crop Cost Report", "-", "Crop Yield Report", "-", "Equipment Inventory Report", "-",
          "Supplier List", "-", "Crop Cost per Yield Unit Report"}},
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
    FIND_CHILD(QLineEdit, name, main.FindChild("frmAddCrop"), QStringLiteral("txtBox(0)"));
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
