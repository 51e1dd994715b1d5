// LoadCrops and AddCrop against the bare sqlite3 C API on the same file.
#include "benchdata.h"
#include "plow.h"
#include "schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

// Runs two timings on one temporary database: reading every crop, then saving one crop at a time.
// The first argument sets the crop count; without one it is 100000.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int crops = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int inserts = 200;
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillCrops(path, crops);
    // The application folder is the temporary folder whose toolshed/harvo.mgr was just created and
    // filled, and it is set before the Plow is constructed.
    sowery::Plow::SetApplicationFolder(dir.path());
    sowery::Plow plow;

    // Each figure is the value BestMs returns for the given number of runs. The printed ratio
    // divides the Plow time by the bare read, so 1.50 means LoadCrops took half as long again.
    const double bare = BestMs(3, [&] { BareReadCrops(path); });
    const double load = BestMs(3, [&] {
        auto rs = plow.LoadCrops();
        // A wrong row count only prints a warning; the timing is still kept and reported.
        if (!rs || rs->RecordCount() != crops) {
            std::fprintf(stderr, "LoadCrops returned the wrong rows\n");
        }
    });
    std::printf("crops in table              %d\n", crops);
    std::printf("bare sqlite3 read           %8.1f ms\n", bare);
    std::printf("Plow::LoadCrops             %8.1f ms   ratio %.2f\n", load, load / bare);

    // Same durability for both: the engine's defaults (rollback journal, synchronous FULL).
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tblCrops (CropID,CropName,SeedNumber,Units,Supplier,Weather,"
                       "TempType,Notes,Qty,SeedCost,FertCost,Labor,Misc,ChemCost,Temp,PlantDate)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    // New keys start above the filled row count, so with 100000 crops the first bare insert uses
    // C-100001.
    int next = crops + 1;
    const double bareInsert =
        BestMs(1,
               [&] {
                   for (int i = 0; i < inserts; ++i) {
                       // Each row gets its own BEGIN IMMEDIATE and COMMIT, so every insert pays a
                       // full commit, as one save does.
                       sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                       const QByteArray key = QStringLiteral("C-%1").arg(next++).toUtf8();
                       // The key lives in a temporary QByteArray that is gone after this
                       // iteration, so SQLite must copy it (TRANSIENT). The literals below outlive
                       // the statement and can be STATIC.
                       sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
                       for (int c = 2; c <= 8; ++c) {
                           sqlite3_bind_text(st, c, "text", -1, SQLITE_STATIC);
                       }
                       for (int c = 9; c <= 15; ++c) {
                           sqlite3_bind_double(st, c, 12.5);
                       }
                       sqlite3_bind_text(st, 16, "2026-04-01", -1, SQLITE_STATIC);
                       sqlite3_step(st);
                       // Reset lets the same prepared statement run again; the next iteration
                       // rebinds every parameter.
                       sqlite3_reset(st);
                       sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                   }
               }) /
        inserts;
    sqlite3_finalize(st);
    sqlite3_close(db);

    // Position 7 of these nine texts is overwritten with each new key before the save.
    const QStringList texts{"Corn", "SN", "Pounds", "Local Co-Op", "Sunny", "Fahrenheit",
                            "n",    "",   ""};
    const QVector<double> values{1, 2, 3, 4, 5, 6, 7, 0};
    const QDateTime when(QDate(2026, 4, 1), QTime(0, 0));
    const double add =
        BestMs(1,
               [&] {
                   for (int i = 0; i < inserts; ++i) {
                       // The highest-ID lookup runs on every save, so the measured cost includes
                       // it as well as AddCrop.
                       auto rs = plow.FetchCropID();
                       QStringList t = texts;
                       // Next key is NewCropID plus one: a value of 100200 gives C-100201.
                       t[7] = QStringLiteral("C-%1").arg(rs->Fields("NewCropID").toInt() + 1);
                       plow.AddCrop(t, values, when);
                   }
               }) /
        inserts;
    std::printf("bare prepared INSERT+COMMIT %8.3f ms each\n", bareInsert);
    std::printf("FetchCropID + AddCrop       %8.3f ms each   ratio %.2f\n", add, add / bareInsert);
    return 0;
}
