// Opening the Update Equipment window on a large equipment table, and header-click sorts,
// beside a bare read of the same rows.
#include "benchdata.h"
#include "equipment/frmupdateequip.h"
#include "programfeatures.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The statement the bare read times: all columns that FillEquip writes, over the whole of
// tblEquip.
const char* const LoadEquipSql = "SELECT EquipType,EquipName,Supplier,BuyDate,Cost,CurrentValue,"
                                 "Description,Serial,Model,Location,EquipID FROM tblEquip;";

// Inserts `count` rows whose values cycle with i. The type comes from i % 5, names repeat every
// 977, and the Cost and CurrentValue doubles are bound as REAL. The year runs from 2010 to 2025,
// the month from 1 to 12, and the day from 1 to 28, so every date exists. For example, i = 17
// gives "2011-06-18".
void FillEquip(const QString& path, int count) {
    const char* kinds[] = {"Hand Tool", "Power Tool", "Electrical", "Mechanical", "Vehicle"};
    InsertRows(path,
               "INSERT INTO tblEquip (EquipID,EquipType,EquipName,Supplier,BuyDate,Cost,"
               "CurrentValue,Description,Serial,Model,Location) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
               count, [&](int i) {
                   const QString date = QStringLiteral("20%1-%2-%3")
                                            .arg(10 + i % 16)
                                            .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                            .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
                   return QVariantList{QStringLiteral("E-%1").arg(i),
                                       kinds[i % 5],
                                       QStringLiteral("Item number %1").arg(i % 977),
                                       "Local Co-Op",
                                       date,
                                       (i % 1000) * 12.5 + 0.99,
                                       (i % 700) * 6.25,
                                       "Bought at the spring auction, runs well.",
                                       QStringLiteral("SN-%1").arg(i * 7919 % 100000),
                                       "RT-20",
                                       "Tool shed"};
               });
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
    // Each round closes the previous window and flushes deferred deletes before opening again.
    // Keeping the best of three makes a slow first opening not count.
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
    // Times one header click at `position`, including the events it queues.
    auto sortBy = [&](int position) {
        return BestMs(1, [&] {
            emit window->lvEquip()->ColumnClick(position);
            QApplication::processEvents();
        });
    };
    // Each column is clicked twice in a row, and the faster of the two is kept.
    const double sortName = std::min(sortBy(3), sortBy(3));
    const double sortCost = std::min(sortBy(6), sortBy(6));
    const double sortDate = std::min(sortBy(5), sortBy(5));
    // The list row count is printed beside the table count, so a list that dropped rows shows up.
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
