// Opening the Update Supplier window on a large supplier table, and header-click sorts,
// beside a bare read of the same rows.
#include "benchdata.h"
#include "programfeatures.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"
#include "suppliers/frmupdatevendor.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The statement the bare read times: all columns that FillVendors writes, over the whole of
// tblVendors.
const char* const LoadVendorsSql = "SELECT VendorID,Supplier,Add1,Add2,City,State,Zip,Country,"
                                   "Phone1,Contact,Email,WebURL,Notes FROM tblVendors;";

// Inserts `count` rows with a key of S-i, names that repeat every 977, and fixed text for most
// other columns. Every value is a string, so InsertRows binds them all as text.
void FillVendors(const QString& path, int count) {
    InsertRows(path,
               "INSERT INTO tblVendors (VendorID,Supplier,Add1,Add2,City,State,Zip,Country,"
               "Phone1,Contact,Email,WebURL,Notes) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
               count, [](int i) {
                   return QVariantList{
                       QStringLiteral("S-%1").arg(i),
                       QStringLiteral("Supplier number %1").arg(i % 977),
                       "88 Grange Road",
                       "Box 14",
                       "Mapleton",
                       "ON",
                       "K0A 1A0",
                       "CANADA",
                       QStringLiteral("613-555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                       "Rita Moss",
                       "orders@acme.example",
                       "acme.example",
                       "Net 30 on account; delivers Tuesdays."};
               });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int vendors = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillVendors(path, vendors);
    app::SetAppFolder(dir.path());

    frmMain main;
    main.resize(1400, 900);
    main.show();
    frmUpdateVendor* window = nullptr;
    // Bare read and window opening taken in turn, so both see the same machine.
    double bare = 1e300, open = 1e300;
    // Bare reads and openings alternate across three rounds, each keeping its best. The previous
    // window is closed and its deletion flushed before every new opening.
    for (int i = 0; i < 3; ++i) {
        bare = std::min(bare, BestMs(1, [&] { BareRead(path, LoadVendorsSql); }));
        if (window) {
            window->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        open = std::min(open, BestMs(1, [&] {
                            window = qobject_cast<frmUpdateVendor*>(OpenUpdateVendor(&main));
                            QApplication::processEvents();
                        }));
    }
    // Times one header click at `position`, including the events it queues.
    auto sortBy = [&](int position) {
        return BestMs(1, [&] {
            emit window->lvVendors()->ColumnClick(position);
            QApplication::processEvents();
        });
    };
    // The faster of two back-to-back clicks on the same column is kept.
    const double sortName = std::min(sortBy(2), sortBy(2));
    const double sortPhone = std::min(sortBy(9), sortBy(9));
    std::printf("suppliers in table               %d (list rows %d)\n", vendors,
                window->lvVendors()->Count());
    std::printf("bare sqlite3 read                %8.1f ms\n", bare);
    std::printf("open Update Supplier, filled     %8.1f ms   ratio %.2f\n", open, open / bare);
    std::printf("header click sort (Vendor)       %8.1f ms\n", sortName);
    std::printf("header click sort (Telephone)    %8.1f ms\n", sortPhone);
    ReleaseSharedPlow();
    return 0;
}
