// Opening the Update Equipment window on a large equipment table, and header-click sorts,
// beside a bare read of the same rows.
#include "benchdata.h"
#include "equipment/frmupdateequip.h"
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

const char* const LoadEquipSql = "SELECT EquipType,EquipName,Supplier,BuyDate,Cost,CurrentValue,"
                                 "Description,Serial,Model,Location,EquipID FROM tblEquip;";

void FillEquip(const QString& path, int count) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tblEquip (EquipID,EquipType,EquipName,Supplier,BuyDate,Cost,"
                       "CurrentValue,Description,Serial,Model,Location) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    const char* kinds[] = {"Hand Tool", "Power Tool", "Electrical", "Mechanical", "Vehicle"};
    for (int i = 1; i <= count; ++i) {
        const QByteArray key = QStringLiteral("E-%1").arg(i).toUtf8();
        const QByteArray name = QStringLiteral("Item number %1").arg(i % 977).toUtf8();
        const QByteArray date = QStringLiteral("20%1-%2-%3")
                                    .arg(10 + i % 16)
                                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        const QByteArray serial = QStringLiteral("SN-%1").arg(i * 7919 % 100000).toUtf8();
        sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, kinds[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, "Local Co-Op", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 6, (i % 1000) * 12.5 + 0.99);
        sqlite3_bind_double(st, 7, (i % 700) * 6.25);
        sqlite3_bind_text(st, 8, "Bought at the spring auction, runs well.", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, serial.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 10, "RT-20", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 11, "Tool shed", -1, SQLITE_STATIC);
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
    const int items = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillEquip(path, items);
    app::SetAppFolder(dir.path());

    frmMain main;
    main.resize(1400, 900);
    main.show();
    frmUpdateEquip* window = nullptr;
    // Bare read and window opening taken in turn, so both see the same machine.
    double bare = 1e300, open = 1e300;
    for (int i = 0; i < 3; ++i) {
        bare = std::min(bare, BestMs(1, [&] { BareRead(path, LoadEquipSql); }));
        if (window) {
            window->CloseWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        open = std::min(open, BestMs(1, [&] {
                            window = qobject_cast<frmUpdateEquip*>(OpenUpdateEquip(&main));
                            QApplication::processEvents();
                        }));
    }
    auto sortBy = [&](int position) {
        return BestMs(1, [&] {
            emit window->lvEquip()->ColumnClick(position);
            QApplication::processEvents();
        });
    };
    const double sortName = std::min(sortBy(3), sortBy(3));
    const double sortCost = std::min(sortBy(6), sortBy(6));
    const double sortDate = std::min(sortBy(5), sortBy(5));
    std::printf("items in table                   %d (list rows %d)\n", items,
                window->lvEquip()->Count());
    std::printf("bare sqlite3 read                %8.1f ms\n", bare);
    std::printf("open Update Equipment, filled    %8.1f ms   ratio %.2f\n", open, open / bare);
    std::printf("header click sort (Item Name)    %8.1f ms\n", sortName);
    std::printf("header click sort (Cost)         %8.1f ms\n", sortCost);
    std::printf("header click sort (Date)         %8.1f ms\n", sortDate);
    ReleaseSharedPlow();
    return 0;
}
