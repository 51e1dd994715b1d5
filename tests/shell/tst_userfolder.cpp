// Where the application folder is: the program's own folder when the user may write it,
// otherwise a per-user folder laid out from the installed one.
#include "readonlytree.h"
#include "scriptedprompt.h"
#include "shell/modglobal.h"
#include "shell/userfolder.h"
#include "tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t inode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

const QStringList Profile = {"Ann",   "Grower", "1 Field Rd",      "",          "Ames", "IA",
                             "50010", "USA",    "ann@example.org", "Ann Grower"};

} // namespace

class TestUserFolder : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void chosenFolder_data();
    void chosenFolder();
    void userFolderUnderDataHome_data();
    void userFolderUnderDataHome();
    void firstStartLaysOutAWorkingFolder();
    void laterStartsKeepTheDatabase();
    void removedDatabaseIsNotReplaced();
    void brokenLinkFollowsTheProgram();

  private:
    // An installed program's folder: the database template, bin/ and the shared parts.
    std::unique_ptr<TempAppFolder> installed_;
    std::unique_ptr<QTemporaryDir> home_;
    QString user_;
    ScriptedPrompt prompt_;
};

void TestUserFolder::init() {
    installed_ = std::make_unique<TempAppFolder>(QStringLiteral("tillora"));
    writeFile(installed_->path() + "/images/tl-06.svg", "<svg/>");
    writeFile(installed_->path() + "/Help/index.htm", "<p>help</p>");
    writeFile(installed_->path() + "/text/About.rtf", "{\\rtf1 About}");
    home_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_->path() + "/data"));
    user_ = home_->path() + "/data/Tillora";
}

void TestUserFolder::cleanup() {
    app::SetAppFolder(QString());
    installed_.reset();
    home_.reset();
    qunsetenv("XDG_DATA_HOME");
}

void TestUserFolder::chosenFolder_data() {
    QTest::addColumn<QString>("readOnly"); // under the program's folder; "-" for none
    QTest::addColumn<bool>("ownFolder");
    QTest::addColumn<bool>("marked"); // the install's marker beside the program
    QTest::newRow("build folder, writable") << "-" << true << false;
    QTest::newRow("installed, read-only") << "" << false << false;
    QTest::newRow("database folder read-only") << "toolshed" << false << false;
    QTest::newRow("pictures read-only") << "images" << true << false;
    // Root (or a user given the install's folder) can write there: the marker still rules.
    QTest::newRow("installed, writable") << "-" << false << true;
    QTest::newRow("installed, read-only, marked") << "" << false << true;
}

// The program's own folder stays the application folder whenever its database can be
// written there; only then is nothing made under the user's data folder.
void TestUserFolder::chosenFolder() {
    QFETCH(QString, readOnly);
    QFETCH(bool, ownFolder);
    QFETCH(bool, marked);
    if (marked) {
        writeFile(installed_->path() + "/" + app::InstalledMarker, "installed");
    }
    std::unique_ptr<ReadOnlyTree> lock;
    if (readOnly != "-") {
        lock = std::make_unique<ReadOnlyTree>(installed_->path() + "/" + readOnly);
    }
    const QString chosen = app::ResolveAppFolder(installed_->path() + "/");
    QCOMPARE(chosen, ownFolder ? installed_->path() : user_);
    QCOMPARE(QFileInfo::exists(user_), !ownFolder);
}

void TestUserFolder::userFolderUnderDataHome_data() {
    QTest::addColumn<bool>("dataHomeSet");
    QTest::newRow("XDG_DATA_HOME") << true;
    QTest::newRow("no XDG_DATA_HOME") << false;
}

void TestUserFolder::userFolderUnderDataHome() {
    QFETCH(bool, dataHomeSet);
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home_->path()));
    if (!dataHomeSet) {
        qunsetenv("XDG_DATA_HOME");
    }
    const QString expected =
        home_->path() + (dataHomeSet ? "/data/Tillora" : "/.local/share/Tillora");
    const QString folder = app::UserAppFolder();
    qputenv("HOME", home);
    QCOMPARE(folder, expected);
}

// Installed and read-only: the per-user folder is made, and everything the program reads
// and writes, the library included, goes there.
void TestUserFolder::firstStartLaysOutAWorkingFolder() {
    const QByteArray before = readFile(installed_->databasePath());
    {
        ReadOnlyTree lock(installed_->path());
        app::SetAppFolder(app::ResolveAppFolder(installed_->path()));
        QCOMPARE(app::AppFolder(), user_);
        QCOMPARE(sowery::Plow::ApplicationFolder(), user_);
        QVERIFY(QFileInfo(user_ + "/bin").isDir());
        QCOMPARE(readFile(app::AppPath("/images/tl-06.svg")), QByteArray("<svg/>"));
        QCOMPARE(readFile(app::AppPath("/Help/index.htm")), QByteArray("<p>help</p>"));
        QCOMPARE(readFile(app::AppPath("/text/About.rtf")), QByteArray("{\\rtf1 About}"));
        QVERIFY(
            QDir(user_).entryList({"toolshed.new-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());

        sowery::Plow plow;
        auto empty = plow.LoadConfig();
        QVERIFY(empty && empty->IsEOF());
        QVERIFY(plow.AddConfig(Profile));
        auto saved = plow.LoadConfig();
        QVERIFY(saved && !saved->IsEOF());
        QCOMPARE(saved->Fields("FullName").toString(), QString("Ann Grower"));
        QVERIFY(prompt_.shown().isEmpty());
    }
    // The installed template stays empty and nothing was added beside it.
    QCOMPARE(readFile(installed_->databasePath()), before);
    QCOMPARE(QDir(installed_->path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase),
             QStringList({"bin", "Help", "images", "text", "toolshed"}));
    QVERIFY(QDir(installed_->path() + "/bin").isEmpty());
}

void TestUserFolder::laterStartsKeepTheDatabase() {
    ReadOnlyTree lock(installed_->path());
    QVERIFY(app::LayOutUserFolder(installed_->path(), user_));
    app::SetAppFolder(user_);
    QVERIFY(sowery::Plow().AddConfig(Profile));
    const ino_t first = inode(user_ + "/toolshed/harvo.mgr");
    const QByteArray records = readFile(user_ + "/toolshed/harvo.mgr");

    QCOMPARE(app::ResolveAppFolder(installed_->path()), user_);
    QCOMPARE(app::ResolveAppFolder(installed_->path()), user_);
    QCOMPARE(inode(user_ + "/toolshed/harvo.mgr"), first);
    QCOMPARE(readFile(user_ + "/toolshed/harvo.mgr"), records);
    auto saved = sowery::Plow().LoadConfig();
    QVERIFY(saved && !saved->IsEOF());
}

// A per-user folder whose database was removed is not quietly given an empty one: start-up
// then says the database is not found, as it does for the program's own folder.
void TestUserFolder::removedDatabaseIsNotReplaced() {
    ReadOnlyTree lock(installed_->path());
    QVERIFY(app::LayOutUserFolder(installed_->path(), user_));
    QVERIFY(QFile::remove(user_ + "/toolshed/harvo.mgr"));
    QVERIFY(!app::LayOutUserFolder(installed_->path(), user_));
    QVERIFY(!QFileInfo::exists(user_ + "/toolshed/harvo.mgr"));
}

// The program moved (a reinstall elsewhere): links to where it was are made anew, while a
// folder the user put in place of a link is left alone.
void TestUserFolder::brokenLinkFollowsTheProgram() {
    QVERIFY(QDir().mkpath(user_));
    QVERIFY(QFile::link(home_->path() + "/gone/images", user_ + "/images"));
    writeFile(user_ + "/Help/index.htm", "<p>mine</p>");
    ReadOnlyTree lock(installed_->path());
    QCOMPARE(app::ResolveAppFolder(installed_->path()), user_);
    QCOMPARE(readFile(user_ + "/images/tl-06.svg"), QByteArray("<svg/>"));
    QCOMPARE(readFile(user_ + "/Help/index.htm"), QByteArray("<p>mine</p>"));
    QCOMPARE(readFile(user_ + "/text/About.rtf"), QByteArray("{\\rtf1 About}"));
}

QTEST_GUILESS_MAIN(TestUserFolder)
#include "tst_userfolder.moc"
