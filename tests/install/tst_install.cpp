// The program as a grower gets it: installed under a prefix (the tree the Debian package
// holds), its desktop entry and icons, the per-user folder an installed copy works in, and
// the package itself.
#include "plow.h"
#include "readonlytree.h"
#include "recordset.h"
#include "scriptedprompt.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

const QString BuildDir = QStringLiteral(TILLORA_BUILD_DIR);
const QString SourceDir = QStringLiteral(TILLORA_SOURCE_DIR);
const QString Version = QStringLiteral(TILLORA_VERSION);
const QStringList IconSizes = {"16", "22", "24", "32", "48", "64", "128", "256"};

struct Run {
    int code = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        int ms = 300000) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (process.waitForFinished(ms) && process.exitStatus() == QProcess::NormalExit) {
        result.code = process.exitCode();
    } else {
        process.kill();
        process.waitForFinished();
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t inode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Every file and folder under `root`, relative, with its size: what "left as it was" means.
QStringList treeOf(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        out << QDir(root).relativeFilePath(entry.filePath()) + " " +
                   QString::number(entry.isDir() ? 0 : entry.size());
    }
    out.sort();
    return out;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void installedTree_data();
    void installedTree();
    void helpPagesLinkUp();
    void icons_data();
    void icons();
    void desktopEntry();
    void installedProgramWorksInAFolderOfTheUsers();
    void writableInstallStillUsesTheUsersFolder();
    void debianPackage();

  private:
    // Starts the program as the desktop entry says, in the given data home, and ends it
    // once it has taken its application folder as current folder.
    void startAndEnd(const QString& dataHome, const QString& expectedFolder);
    QString entryValue(const QString& key) const;

    QTemporaryDir prefixDir_;
    QString prefix_;
};

void TestInstall::initTestCase() {
    QVERIFY(prefixDir_.isValid());
    // A name with a blank: the entry's Exec line must quote it.
    prefix_ = prefixDir_.path() + "/opt tillora";
    const Run install =
        run(QStringLiteral(TILLORA_CMAKE), {"--install", BuildDir, "--prefix", prefix_});
    QVERIFY2(install.code == 0, qPrintable(install.output));
}

void TestInstall::installedTree_data() {
    QTest::addColumn<QString>("path");
    for (const char* path :
         {"plotkeep", "libsowery.so.2", "toolshed/harvo.mgr", "bin", "images/tl-06.svg",
          "images/quillfen.ico", "Help/index.htm", "text/About.rtf",
          "share/applications/tillora.desktop", "share/icons/hicolor/scalable/apps/tillora.svg"}) {
        QTest::newRow(path) << QString::fromLatin1(path);
    }
}

void TestInstall::installedTree() {
    QFETCH(QString, path);
    QVERIFY2(QFileInfo::exists(prefix_ + "/" + path), qPrintable(path));
    // Nothing of the source tree's bookkeeping goes to a grower's machine.
    QVERIFY(!QFileInfo::exists(prefix_ + "/bin/.gitkeep"));
    QVERIFY(!QFileInfo::exists(prefix_ + "/toolshed/.gitkeep"));
}

// Every help page is reached from the contents, and no link leads nowhere: a page added
// without a link, or a link to a renamed page, would leave a grower at a blank viewer.
void TestInstall::helpPagesLinkUp() {
    const QDir help(prefix_ + "/Help");
    const QStringList pages = help.entryList({"*.htm"}, QDir::Files);
    QVERIFY(pages.contains("index.htm"));
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)[^\"]*\""));
    QSet<QString> reached{"index.htm"};
    QStringList toRead{"index.htm"};
    while (!toRead.isEmpty()) {
        const QString page = toRead.takeFirst();
        const QString html = QString::fromUtf8(readFile(help.filePath(page)));
        QVERIFY2(html.contains("<title>") && !html.contains("<title></title>"), qPrintable(page));
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            QVERIFY2(pages.contains(target),
                     qPrintable(page + " links to " + target + ", which is not a help page"));
            if (!reached.contains(target)) {
                reached.insert(target);
                toRead << target;
            }
        }
    }
    for (const QString& page : pages) {
        QVERIFY2(reached.contains(page), qPrintable(page + " is not reached from the contents"));
    }
}

void TestInstall::icons_data() {
    QTest::addColumn<int>("size");
    for (const QString& size : IconSizes) {
        QTest::newRow(qPrintable(size + "px")) << size.toInt();
    }
}

// Each size is the program's artwork drawn at that size, not an empty square.
void TestInstall::icons() {
    QFETCH(int, size);
    const QImage icon(prefix_ + QString("/share/icons/hicolor/%1x%1/apps/tillora.png").arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
    const QColor middle = icon.pixelColor(size / 2, size / 2);
    QCOMPARE(middle.alpha(), 255);
    QVERIFY(icon.pixelColor(size / 2, size - 1) != icon.pixelColor(size / 2, 0));
}

QString TestInstall::entryValue(const QString& key) const {
    const QString text =
        QString::fromUtf8(readFile(prefix_ + "/share/applications/tillora.desktop"));
    const QRegularExpression line("^" + QRegularExpression::escape(key) + "=(.*)$",
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1);
}

void TestInstall::desktopEntry() {
    const Run check =
        run("desktop-file-validate", {prefix_ + "/share/applications/tillora.desktop"});
    QVERIFY2(check.code == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));
    QCOMPARE(entryValue("Name"), QString("Tillora"));
    QCOMPARE(entryValue("GenericName"), QString("Farm Records"));
    QCOMPARE(entryValue("Icon"), QString("tillora"));
    QCOMPARE(entryValue("Exec"), "\"" + prefix_ + "/plotkeep\"");
    QVERIFY(entryValue("Categories").split(';').contains("Office"));
}

void TestInstall::startAndEnd(const QString& dataHome, const QString& expectedFolder) {
    QString exec = entryValue("Exec");
    exec = exec.mid(1, exec.size() - 2); // the quotes around a path with a blank
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataHome);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QDir::tempPath());
    program.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    program.start(exec, {});
    QVERIFY2(program.waitForStarted(), qPrintable(exec));
    // Start-up makes the application folder the current folder once it has found the
    // database there; on a first run it then waits in the profile window.
    const QString cwd = QString("/proc/%1/cwd").arg(program.processId());
    QDeadlineTimer deadline(30000);
    while (QFileInfo(cwd).symLinkTarget() != expectedFolder && !deadline.hasExpired() &&
           program.state() == QProcess::Running) {
        QThread::msleep(50);
    }
    const QString folder = QFileInfo(cwd).symLinkTarget();
    program.kill();
    program.waitForFinished();
    QVERIFY2(folder == expectedFolder,
             qPrintable(folder + " / " + QString::fromLocal8Bit(program.readAll())));
}

// An installed tree that its user may write (root may write anywhere): the program still
// keeps its records in the user's own folder and leaves the installed tree as it was, so a
// reinstall or a removal of the package cannot touch them.
void TestInstall::writableInstallStillUsesTheUsersFolder() {
    QTemporaryDir data;
    const QString user = data.path() + "/Tillora";
    const QStringList installedBefore = treeOf(prefix_);
    startAndEnd(data.path(), user);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(QFileInfo::exists(user + "/toolshed/harvo.mgr"));
    QCOMPARE(treeOf(prefix_), installedBefore);
}

// Installed read-only, the program lays out $XDG_DATA_HOME/Tillora on its first start and
// finds it as it left it on the next, the grower's records in it untouched.
void TestInstall::installedProgramWorksInAFolderOfTheUsers() {
    QTemporaryDir data;
    const QString user = data.path() + "/Tillora";
    const QStringList installedBefore = treeOf(prefix_);
    const QByteArray templateBefore = readFile(prefix_ + "/toolshed/harvo.mgr");
    ReadOnlyTree lock(prefix_);

    startAndEnd(data.path(), user);
    if (QTest::currentTestFailed()) {
        return;
    }
    // The template's own pages, byte for byte. Only the file's 100-byte header may differ:
    // the first opening on a local disk marks the file for the write-ahead log there.
    const QByteArray copied = readFile(user + "/toolshed/harvo.mgr");
    QCOMPARE(copied.size(), templateBefore.size());
    QCOMPARE(copied.left(18), templateBefore.left(18));
    QCOMPARE(copied.mid(100), templateBefore.mid(100));
    QVERIFY(QFileInfo(user + "/bin").isDir());
    QCOMPARE(QFileInfo(user + "/images").symLinkTarget(), prefix_ + "/images");
    QCOMPARE(QFileInfo(user + "/Help").symLinkTarget(), prefix_ + "/Help");
    QCOMPARE(QFileInfo(user + "/text").symLinkTarget(), prefix_ + "/text");

    // The grower's first record, then a second start.
    ScriptedPrompt prompt;
    sowery::Plow::SetApplicationFolder(user);
    QVERIFY(sowery::Plow().AddConfig({"Ann", "Grower", "1 Field Rd", "", "Ames", "IA", "50010",
                                      "USA", "ann@example.org", "Ann Grower"}));
    const ino_t database = inode(user + "/toolshed/harvo.mgr");
    const QByteArray records = readFile(user + "/toolshed/harvo.mgr");
    // Each start may take the day's backup copy in the background, and the kill that ends a
    // start may cut one short, leaving the reader's shared-memory file and an empty log
    // beside the records; those are the program's own and harmless, so only the rest is held.
    const auto withoutBackups = [](QStringList tree) {
        tree.removeIf([](const QString& entry) {
            return entry.startsWith("toolshed/backups") ||
                   entry.startsWith("toolshed/harvo.mgr-shm ") ||
                   entry == "toolshed/harvo.mgr-wal 0";
        });
        return tree;
    };
    const QStringList userTree = withoutBackups(treeOf(user));

    startAndEnd(data.path(), user);
    QCOMPARE(inode(user + "/toolshed/harvo.mgr"), database);
    QCOMPARE(readFile(user + "/toolshed/harvo.mgr"), records);
    QCOMPARE(withoutBackups(treeOf(user)), userTree);
    auto profile = sowery::Plow().LoadConfig();
    QVERIFY(profile && !profile->IsEOF());
    QCOMPARE(profile->Fields("FullName").toString(), QString("Ann Grower"));
    sowery::Plow::SetApplicationFolder(QString());

    // The installed folder is as the install left it.
    QCOMPARE(treeOf(prefix_), installedBefore);
    QCOMPARE(readFile(prefix_ + "/toolshed/harvo.mgr"), templateBefore);
    QVERIFY(prompt.shown().isEmpty());
}

// The package script's .deb: the program, its library, the entry and the icon where a
// desktop finds them, everything owned by root and read-only for users, and the
// dependencies on Debian's Qt 6 and SQLite.
void TestInstall::debianPackage() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TILLORA_BUILD_DIR", BuildDir);
    const Run script = run("bash", {SourceDir + "/scripts/package.sh"}, env);
    QVERIFY2(script.code == 0, qPrintable(script.output));
    const QString deb = BuildDir + "/tillora_" + Version + "_amd64.deb";
    QVERIFY2(QFileInfo::exists(deb), qPrintable(script.output));

    const Run contents = run("dpkg-deb", {"--contents", deb});
    QCOMPARE(contents.code, 0);
    QStringList paths;
    for (const QString& line : contents.output.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(' ');
        QVERIFY2(fields.value(1) == "root/root", qPrintable(line));
        const QString mode = fields.value(0);
        QVERIFY2(mode.startsWith('l') || (mode.mid(5, 1) != "w" && mode.mid(8, 1) != "w"),
                 qPrintable(line));
        paths << fields.value(5);
    }
    for (const char* path : {"./opt/tillora/plotkeep", "./opt/tillora/libsowery.so.2",
                             "./opt/tillora/toolshed/harvo.mgr", "./opt/tillora/images/tl-06.svg",
                             "./opt/tillora/Help/index.htm", "./opt/tillora/text/About.rtf",
                             "./opt/tillora/bin/", "./usr/share/applications/tillora.desktop",
                             "./usr/share/icons/hicolor/48x48/apps/tillora.png",
                             "./usr/share/icons/hicolor/256x256/apps/tillora.png",
                             "./usr/share/icons/hicolor/scalable/apps/tillora.svg"}) {
        QVERIFY2(paths.contains(QString::fromLatin1(path)), path);
    }
    QVERIFY(!paths.contains("./opt/tillora/share/"));

    QCOMPARE(run("dpkg-deb", {"--field", deb, "Package"}).output.trimmed(), QString("tillora"));
    QCOMPARE(run("dpkg-deb", {"--field", deb, "Version"}).output.trimmed(), Version);
    const QString depends = run("dpkg-deb", {"--field", deb, "Depends"}).output;
    for (const char* package :
         {"libqt6widgets6", "libqt6svg6", "libqt6core6", "libsqlite3-0", "fonts-liberation"}) {
        QVERIFY2(depends.contains(QString::fromLatin1(package)), qPrintable(depends));
    }

    // The entry inside the package starts the program where the package puts it.
    QTemporaryDir unpacked;
    QCOMPARE(run("dpkg-deb", {"--extract", deb, unpacked.path()}).code, 0);
    const QString entry =
        QString::fromUtf8(readFile(unpacked.path() + "/usr/share/applications/tillora.desktop"));
    QVERIFY2(entry.contains("\nExec=/opt/tillora/plotkeep\n"), qPrintable(entry));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
