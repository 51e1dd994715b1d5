// Opening the Update Supplier window on a large supplier table, and header-click sorts,
// beside a bare read of the same rows.
#include "benchdata.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"
#include "shell/windows.h"
#include "suppliers/frmupdatevendor.h"

#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* const LoadVendorsSql = "SELECT VendorID,Supplier,Add1,Add2,City,State,Zip,Country,"
                                   "Phone1,Contact,Email,WebURL,Notes FROM tblVendors;";

void FillVendors(const QString& path, int count) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tblVendors (VendorID,Supplier,Add1,Add2,City,State,Zip,"
                       "Country,Phone1,Contact,Email,WebURL,Notes) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int i = 1; i <= count; ++i) {
        const QByteArray key = QStringLiteral("S-%1").arg(i).toUtf8();
        const QByteArray name = QStringLiteral("Supplier number %1").arg(i % 977).toUtf8();
        const QByteArray phone =
            QStringLiteral("613-555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "88 Grange Road", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "Box 14", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, "Mapleton", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "ON", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "K0A 1A0", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, "CANADA", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, phone.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 10, "Rita Moss", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 11, "orders@acme.example", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 12, "acme.example", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 13, "Net 30 on account; delivers Tuesdays.", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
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
    auto sortBy = [&](int position) {
        return BestMs(1, [&] {
            emit window->lvVendors()->ColumnClick(position);
            QApplication::processEvents();
        });
    };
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
