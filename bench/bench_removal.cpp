// Opening the Remove Records window on 100,000 crops, 10,000 items and 10,000 suppliers.
#include "benchdata.h"
#include "programfeatures.h"
#include "removal/frmremoval.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Adds items to tblEquip and suppliers to tblVendors. Their keys and names are built from the
// index that InsertRows passes in.
void FillOthers(const QString& path, int items, int suppliers) {
    InsertRows(path, "INSERT INTO tblEquip (EquipID,EquipName) VALUES (?,?)", items, [](int i) {
        return QVariantList{QStringLiteral("E-%1").arg(i), QStringLiteral("Item number %1").arg(i)};
    });
    InsertRows(path, "INSERT INTO tblVendors (VendorID,Supplier) VALUES (?,?)", suppliers,
               [](int i) {
                   return QVariantList{QStringLiteral("S-%1").arg(i),
                                       QStringLiteral("Supplier number %1").arg(i)};
               });
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is chosen before QApplication exists, so the windows can be created
    // and shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Fixes the default locale, so text and number formatting does not follow the machine running
    // the benchmark.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillCrops(path, 100000);
    FillOthers(path, 10000, 10000);
    app::SetAppFolder(dir.path());
    frmMain main;
    main.resize(1400, 900);
    main.show();
    frmRemoval* window = nullptr;
    double bare = 1e300, open = 1e300;
    // Three rounds keep the smallest bare read and the smallest window opening. The bare read is
    // measured again in each round.
    for (int i = 0; i < 3; ++i) {
        bare = std::min(bare, BestMs(1, [&] { BareReadCrops(path); }));
        // Deferred deletes are flushed, so the previous window is destroyed before the next
        // opening is timed.
        if (window) {
            window->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        open = std::min(open, BestMs(1, [&] {
                            window = qobject_cast<frmRemoval*>(OpenRemoval(&main));
                            // Pending events are handled inside the timing, so work posted by the
                            // opening is counted in it.
                            QApplication::processEvents();
                        }));
    }
    // The counts come from the window opened in the last round.
    std::printf("rows listed                      %d crops, %d items, %d suppliers\n",
                window->List(0)->Count(), window->List(1)->Count(), window->List(2)->Count());
    std::printf("bare sqlite3 read of the crops   %8.1f ms\n", bare);
    std::printf("open Remove Records, all filled  %8.1f ms\n", open);
    ReleaseSharedPlow();
    return 0;
}
