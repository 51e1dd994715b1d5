// Opening the Update Crop window on a large crop table, and one header-click sort.
#include "benchdata.h"
#include "crops/frmupdatecrop.h"
#include "programfeatures.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Returns the VmHWM peak in KiB from /proc/self/status, or -1 when the line is not found.
long peakKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Optional crop count from the first argument, defaulting to 100000.
    const int crops = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillCrops(path, crops);
    app::SetAppFolder(dir.path());

    double bare = 1e300;
    // Best of three bare reads, taken before any window exists.
    for (int i = 0; i < 3; ++i) {
        bare = std::min(bare, BestMs(1, [&] { BareReadCrops(path); }));
    }
    // Taken after the bare reads but before the main window is shown.
    const long before = peakKiB();
    frmMain main;
    main.resize(1400, 900);
    main.show();
    frmUpdateCrop* window = nullptr;
    long firstPeak = 0;
    double open = 1e300;
    for (int i = 0; i < 3; ++i) {
        // Closes the previous window and flushes deferred deletes, so each timed opening starts
        // with no Update Crop window alive.
        if (window) {
            window->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        open = std::min(open, BestMs(1, [&] {
                            window = qobject_cast<frmUpdateCrop*>(OpenUpdateCrop(&main));
                            QApplication::processEvents();
                        }));
        // The peak is read only after the first opening, so `after` reflects a single open.
        if (i == 0) {
            firstPeak = peakKiB();
        }
    }
    const long after = firstPeak;
    // Times LoadCrops alone on the shared Plow, to show its part of the opening time.
    const double load = BestMs(3, [&] { SharedPlow().LoadCrops(); });
    const double refill = BestMs(3, [&] { window->FillList(); });
    const double sort = BestMs(3, [&] {
        // Emits the header signal as a click would; processEvents lets any queued work finish
        // inside the timing.
        emit window->lvCrop()->ColumnClick(2);
        QApplication::processEvents();
    });
    const double sortAgain = BestMs(1, [&] {
        emit window->lvCrop()->ColumnClick(6);
        QApplication::processEvents();
    });
    const double modelSort =
        BestMs(3, [&] { window->lvCrop()->Model()->sortBy(1, Qt::AscendingOrder); });
    std::printf("crops in table                 %d (list rows %d)\n", crops,
                window->lvCrop()->Count());
    std::printf("bare sqlite3 read              %8.1f ms\n", bare);
    std::printf("open Update Crop, list filled  %8.1f ms   ratio %.2f\n", open, open / bare);
    std::printf("  of which LoadCrops           %8.1f ms\n", load);
    std::printf("  list filled again            %8.1f ms\n", refill);
    std::printf("header click sort (Crop)       %8.1f ms\n", sort);
    std::printf("header click sort (Fert Cost)  %8.1f ms\n", sortAgain);
    std::printf("  model sort alone (Crop)      %8.1f ms\n", modelSort);
    std::printf("peak memory before / after one open  %.1f / %.1f MiB\n", before / 1024.0,
                after / 1024.0);
    ReleaseSharedPlow();
    return 0;
}
