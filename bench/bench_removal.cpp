// Opening the Remove Records window on 100,000 crops, 10,000 items and 10,000 suppliers.
#include "benchdata.h"
#include "removal/frmremoval.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"
#include "shell/windows.h"

#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void FillOthers(const QString& path, int items, int suppliers) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tblEquip (EquipID,EquipName) VALUES (?,?)", -1, &st,
                       nullptr);
    for (int i = 1; i <= items; ++i) {
        const QByteArray key = QStringLiteral("E-%1").arg(i).toUtf8();
        const QByteArray name = QStringLiteral("Item number %1").arg(i).toUtf8();
        sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO tblVendors (VendorID,Supplier) VALUES (?,?)", -1, &st,
                       nullptr);
    for (int i = 1; i <= suppliers; ++i) {
        const QByteArray key = QStringLiteral("S-%1").arg(i).toUtf8();
        const QByteArray name = QStringLiteral("Supplier number %1").arg(i).toUtf8();
        sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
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
    for (int i = 0; i < 3; ++i) {
        bare = std::min(bare, BestMs(1, [&] { BareReadCrops(path); }));
        if (window) {
            window->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        open = std::min(open, BestMs(1, [&] {
                            window = qobject_cast<frmRemoval*>(OpenRemoval(&main));
                            QApplication::processEvents();
                        }));
    }
    std::printf("rows listed                      %d crops, %d items, %d suppliers\n",
                window->List(0)->Count(), window->List(1)->Count(), window->List(2)->Count());
    std::printf("bare sqlite3 read of the crops   %8.1f ms\n", bare);
    std::printf("open Remove Records, all filled  %8.1f ms\n", open);
    ReleaseSharedPlow();
    return 0;
}
