// The daily copy of a database of 100,000 crops: how long the worker thread takes, and
// how long start-up takes to show the main window with the copy running beside it and
// without one (today's copy already there).
//   bench_backup            runs everything and prints the figures
//   bench_backup FOLDER     one start-up on the application folder FOLDER (internal)
#include "backup/backups.h"
#include "benchdata.h"
#include "plow.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// The splash's one-second pauses taken out: its clock moves a second per reading.
class FastClockToolkit : public QtToolkit {
  public:
    QDateTime Now() override {
        if (!clock_.isValid()) {
            clock_ = QDateTime::currentDateTime();
        }
        clock_ = clock_.addSecs(1);
        return clock_;
    }

  private:
    QDateTime clock_;
};

// One start-up in this process; prints "shown MS copied MS".
int startOnce(int argc, char** argv, const QString& folder) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    FastClockToolkit toolkit;
    SetToolkit(&toolkit);
    ToolkitPrompt prompt;
    sowery::SetPrompt(&prompt);
    app::SetAppFolder(folder);
    QElapsedTimer t;
    t.start();
    if (!StartUp()) {
        return 1;
    }
    QApplication::processEvents();
    const double shown = t.nsecsElapsed() / 1e6;
    backup::WaitForAutoBackup();
    const double copied = t.nsecsElapsed() / 1e6;
    std::printf("%.1f %.1f %d\n", shown, copied, backup::LastAutoBackup().taken ? 1 : 0);
    delete MainWindow();
    ReleaseSharedPlow();
    return 0;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        return startOnce(argc, argv, QString::fromLocal8Bit(argv[1]));
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString database = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(database);
    QDir().mkpath(dir.path() + "/bin");
    FillCrops(database, 100000);
    {
        app::SetAppFolder(dir.path());
        sowery::Plow::SetApplicationFolder(dir.path());
        sowery::Plow plow;
        plow.AddConfig(
            {"Ann", "Grower", "1 Road", "", "Town", "ON", "K1A", "CANADA", "", "Ann Grower"});
    }
    std::printf("database: 100,000 crops, %.1f MiB\n", QFileInfo(database).size() / 1048576.0);

    // The copy alone, timed on a worker thread as start-up runs it.
    const QString backups = dir.path() + "/toolshed/backups";
    QList<double> copies;
    for (int i = 0; i < 5; ++i) {
        QDir(backups).removeRecursively();
        double ms = 0;
        std::thread worker([&] {
            ms =
                BestMs(1, [&] { backup::RunDailyBackup(database, backups, QDate::currentDate()); });
        });
        worker.join();
        copies << ms;
    }
    std::printf("daily copy on the worker thread   best %8.1f ms  median %8.1f ms\n",
                *std::min_element(copies.begin(), copies.end()), median(copies));

    // Start-up to the main window, in a fresh process each time.
    auto start = [&](bool withCopy, QList<double>* shown, QList<double>* copied) {
        QDir(backups).removeRecursively();
        if (!withCopy) {
            // Today's copy is there already, so start-up takes none.
            backup::RunDailyBackup(database, backups, QDate::currentDate());
        }
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {dir.path()});
        p.waitForFinished(120000);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() == 3) {
            *shown << f[0].toDouble();
            *copied << f[1].toDouble();
        }
    };
    QList<double> shownWith, copiedWith, shownWithout, copiedWithout;
    for (int i = 0; i < 10; ++i) {
        start(false, &shownWithout, &copiedWithout);
        start(true, &shownWith, &copiedWith);
    }
    std::printf("main window shown, no copy taken  best %8.1f ms  median %8.1f ms\n",
                *std::min_element(shownWithout.begin(), shownWithout.end()), median(shownWithout));
    std::printf("main window shown, copy running   best %8.1f ms  median %8.1f ms\n",
                *std::min_element(shownWith.begin(), shownWith.end()), median(shownWith));
    std::printf("copy done after start-up began    best %8.1f ms  median %8.1f ms\n",
                *std::min_element(copiedWith.begin(), copiedWith.end()), median(copiedWith));
    return 0;
}
