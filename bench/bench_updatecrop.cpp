// Opening the Update Crop window on a large crop table, and one header-click sort.
#include "benchdata.h"
#include "frmmain.h"
#include "frmupdatecrop.h"
#include "modglobal.h"
#include "schema.h"
#include "toolkit.h"
#include "windows.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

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

double bareRead(const QString& path) {
    return BestMs(1, [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT CropID,CropName,Seed,SeedCost,SeedNumber,ChemCost,Yield,"
                           "FertCost,Misc,Labor,Qty,Units,Location,Supplier,YieldUnit,"
                           "Weather,Temp,TempType,PlantDate,Notes FROM tblCrops;",
                           -1, &st, nullptr);
        QVector<QVector<QString>> rows;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVector<QString> row(columns);
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row[c] = text ? QString::fromUtf8(text, sqlite3_column_bytes(st, c)) : QString();
            }
            rows.append(std::move(row));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int crops = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillCrops(path, crops);
    app::SetAppFolder(dir.path());

    double bare = 1e300;
    for (int i = 0; i < 3; ++i) {
        bare = std::min(bare, bareRead(path));
    }
    const long before = peakKiB();
    frmMain main;
    main.resize(1400, 900);
    main.show();
    frmUpdateCrop* window = nullptr;
    long firstPeak = 0;
    double open = 1e300;
    for (int i = 0; i < 3; ++i) {
        if (window) {
            window->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        open = std::min(open, BestMs(1, [&] {
                            window = qobject_cast<frmUpdateCrop*>(OpenUpdateCrop(&main));
                            QApplication::processEvents();
                        }));
        if (i == 0) {
            firstPeak = peakKiB();
        }
    }
    const long after = firstPeak;
    const double load = BestMs(3, [&] { SharedPlow().LoadCrops(); });
    const double refill = BestMs(3, [&] { window->FillList(); });
    const double sort = BestMs(3, [&] {
        emit window->lvCrop->ColumnClick(2);
        QApplication::processEvents();
    });
    const double sortAgain = BestMs(1, [&] {
        emit window->lvCrop->ColumnClick(6);
        QApplication::processEvents();
    });
    const double modelSort =
        BestMs(3, [&] { window->lvCrop->Model()->sortBy(1, Qt::AscendingOrder); });
    std::printf("  model sort alone (Crop)      %8.1f ms\n", modelSort);
    std::printf("crops in table                 %d (list rows %d)\n", crops,
                window->lvCrop->Count());
    std::printf("bare sqlite3 read              %8.1f ms\n", bare);
    std::printf("open Update Crop, list filled  %8.1f ms   ratio %.2f\n", open, open / bare);
    std::printf("  of which LoadCrops           %8.1f ms\n", load);
    std::printf("  list filled again            %8.1f ms\n", refill);
    std::printf("header click sort (Crop)       %8.1f ms\n", sort);
    std::printf("header click sort (Fert Cost)  %8.1f ms\n", sortAgain);
    std::printf("peak memory before / after one open  %.1f / %.1f MiB\n", before / 1024.0,
                after / 1024.0);
    ReleaseSharedPlow();
    return 0;
}
