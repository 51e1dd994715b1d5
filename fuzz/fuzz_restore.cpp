// The restore check and import on mutated database files: whatever the file holds, the
// full inspection must end within its time limit, and a file it passes must import.
//
//     fuzz_restore --make-corpus DIR   writes the seed files (real small databases)
//     fuzz_restore DIR -timeout=10     fuzzes from them

#include "backup.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Short enough that an endless view costs the fuzzer little, long enough for a small file.
constexpr int FuzzReadLimitMs = 500;

// Removes the database file and its journal, write-ahead log and shared-memory companions, so that
// a new file at the same path never meets a stale journal or log from an earlier run; a companion
// that is not there is simply skipped.
void removeWithCompanions(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        QFile::remove(path + QLatin1String(suffix));
    }
}

// Runs one or more SQL statements and returns whether all succeeded; on failure it prints SQLite's
// message, or "?" when there is none, and frees it.
bool exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "seed statement failed: %s\n  %s\n", message ? message : "?", sql);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Rows for four tables, with NULLs, empty strings, a negative quantity and non-ASCII text, so
// every seed holds varied values to mutate.
const char* const SomeRows =
    "INSERT INTO tblCrops (CropID, CropName, Seed, Units, Qty, SeedCost, Yield, PlantDate, "
    "Location) VALUES ('C-1', 'Beans', 'Blue Lake', 'lb', 2.5, 10.125, 40, '2026-04-01', 'A-1'),"
    " ('C-2', 'Kale', NULL, 'oz', 1, 3.5, NULL, '2026-03-15', 'B-2'),"
    " ('C-3', 'Ærtær ✓', '', '', -1, 0, 0, '', '');"
    "INSERT INTO tblEquip (EquipID, EquipType, EquipName, Cost, CurrentValue, BuyDate) VALUES "
    "('E-1', 'Tractor', 'Old red', 1200, 800.5, '2019-06-01'), ('E-2', 'Hoe', 'Hoe', 12, 1, '');"
    "INSERT INTO tblVendors (VendorID, Supplier, City, Email) VALUES "
    "('V-1', 'Seed Co', 'Ames', 'seed@example.com');"
    "INSERT INTO tblConfig (FName, LName, FullName) VALUES ('Ada', 'Grower', 'Ada Grower');";

// A database of the program's own schema with a few rows, then `extra` run on it.
bool makeSeed(const QString& path, const char* pragma, const char* extra) {
    // Cleared first so that sqlite3_open creates a new database instead of opening what a previous
    // run left there.
    removeWithCompanions(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        // SQLite may hand back a handle even when the open fails, and it must be closed all the
        // same.
        sqlite3_close(db);
        return false;
    }
    bool ok = !pragma || exec(db, pragma);
    for (const QString& statement : sowery::SchemaStatements()) {
        ok = ok && exec(db, statement.toUtf8().constData());
    }
    ok = ok && exec(db, SomeRows) && (!extra || exec(db, extra)) && exec(db, "VACUUM");
    sqlite3_close(db);
    return ok;
}

// good.mgr comes from the program's own CreateDatabase; the variants are built from the schema
// statements by makeSeed. Returns 1 at the first seed that cannot be made, 0 when all are written.
int makeCorpus(const QString& dir) {
    QDir().mkpath(dir);
    const QString good = dir + QStringLiteral("/good.mgr");
    removeWithCompanions(good);
    QString error;
    // The program's own way of making a database, then a few rows in it.
    if (sowery::CreateDatabase(good, &error) != sowery::CreateResult::Created) {
        std::fprintf(stderr, "CreateDatabase: %s\n", qPrintable(error));
        return 1;
    }
    sqlite3* db = nullptr;
    const bool filled = sqlite3_open(QFile::encodeName(good).constData(), &db) == SQLITE_OK &&
                        exec(db, SomeRows) && exec(db, "VACUUM");
    sqlite3_close(db);
    if (!filled) {
        return 1;
    }
    struct Seed {
        const char* name;
        const char* pragma;
        const char* extra;
    };
    // Each seed departs from the plain schema in one way: a trigger, a view standing in for a
    // table, a recursive view with no end, a dropped or renamed column, extra objects, wrongly
    // typed values, or a 512-byte page size.
    const Seed seeds[] = {
        {"trigger", nullptr,
         "CREATE TRIGGER wipe AFTER INSERT ON tblCrops BEGIN DELETE FROM tblEquip; END"},
        {"view", nullptr,
         "ALTER TABLE tblCrops RENAME TO keptCrops; CREATE VIEW tblCrops AS SELECT * FROM "
         "keptCrops; CREATE TRIGGER discard INSTEAD OF INSERT ON tblCrops BEGIN SELECT 1; END"},
        {"endless-view", nullptr,
         "DROP TABLE tblCrops; CREATE VIEW tblCrops AS WITH RECURSIVE n(i) AS (SELECT 1 UNION "
         "ALL SELECT i + 1 FROM n) SELECT i AS ID, 'C-' || i AS CropID, 'x' AS CropName, NULL "
         "AS Seed, NULL AS SeedNumber, NULL AS Units, NULL AS Supplier, NULL AS Weather, NULL "
         "AS TempType, NULL AS Notes, NULL AS YieldUnit, 1.0 AS Qty, 1.0 AS SeedCost, 1.0 AS "
         "FertCost, 1.0 AS ChemCost, 1.0 AS Labor, 1.0 AS Misc, 1.0 AS Temp, 1.0 AS Yield, "
         "'2026-01-01' AS PlantDate, NULL AS Location FROM n"},
        {"missing-column", nullptr,
         "ALTER TABLE tblVendors DROP COLUMN Email; ALTER TABLE tblEquip RENAME COLUMN Cost TO "
         "Price"},
        {"extra-table", nullptr,
         "CREATE TABLE tblNotes (ID INTEGER PRIMARY KEY, Body TEXT); INSERT INTO tblNotes "
         "(Body) VALUES ('elsewhere'); CREATE INDEX byName ON tblCrops (CropName); ALTER TABLE "
         "tblVendors ADD COLUMN Rating REAL"},
        {"bad-value", nullptr,
         "UPDATE tblCrops SET Qty = 'lots' WHERE CropID = 'C-2'; UPDATE tblEquip SET Cost = "
         "x'00ff' WHERE EquipID = 'E-2'"},
        {"odd-page-size", "PRAGMA page_size = 512", nullptr},
    };
    for (const Seed& seed : seeds) {
        // For example, the seed named "view" is written as DIR/view.mgr.
        const QString path = dir + QStringLiteral("/%1.mgr").arg(QLatin1String(seed.name));
        if (!makeSeed(path, seed.pragma, seed.extra)) {
            return 1;
        }
    }
    std::printf("seed corpus written to %s\n", qPrintable(dir));
    return 0;
}

// Made on first use and kept for the whole process, so every input reuses one folder.
QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Stops one short of the end so that "--make-corpus" always has a folder argument after it; a
    // corpus run exits before any fuzzing starts.
    for (int i = 1; i + 1 < *argc; ++i) {
        if (std::strcmp((*argv)[i], "--make-corpus") == 0) {
            std::exit(makeCorpus(QString::fromLocal8Bit((*argv)[i + 1])));
        }
    }
    if (!workDir().isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString source = workDir().filePath(QStringLiteral("input.mgr"));
    const QString target = workDir().filePath(QStringLiteral("imported.mgr"));
    // Companions from the previous input are removed so that none is applied to these new bytes.
    removeWithCompanions(source);
    removeWithCompanions(target);
    {
        QFile file(source);
        // Failing to write the input is not a finding about the code under test, so the run stops
        // outright.
        if (!file.open(QIODevice::WriteOnly)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    sowery::ReadBounds bounds;
    bounds.limitMs = FuzzReadLimitMs;
    const sowery::FileReport report =
        sowery::InspectDatabase(source, sowery::Inspection::Full, bounds);
    if (report.ok()) {
        // The page size of the file itself, as a restore asks for.
        const sowery::FileReport imported =
            sowery::ImportDatabase(source, target, source, bounds);
        // Only a file the full inspection passed is imported; a refused import must leave no
        // target file behind.
        if (!imported.ok() && QFile::exists(target)) {
            std::fprintf(stderr, "a refused import left its target behind: %s\n",
                         qPrintable(imported.detail));
            std::abort();
        }
    }
    removeWithCompanions(source);
    removeWithCompanions(target);
    return 0;
}
