/*
 * Builds a new database file from the four CREATE TABLE statements of SchemaStatements.
 * CreateDatabase runs them in one write transaction on a ".partial" file beside the target and
 * renames it into place only after the commit, reporting engine failures through `error`.
 */
#include "schema.h"

#include "sqliteengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sowery {

// tblCrops, tblEquip and tblVendors each have an AUTOINCREMENT ID and a UNIQUE text key; tblConfig
// has neither.
QStringList SchemaStatements() {
    return {
        QStringLiteral(
            "CREATE TABLE tblCrops ("
            "ID INTEGER PRIMARY KEY AUTOINCREMENT, CropID TEXT UNIQUE, CropName TEXT, "
            "Seed TEXT, SeedNumber TEXT, Units TEXT, Supplier TEXT, Weather TEXT, "
            "TempType TEXT, Notes TEXT, YieldUnit TEXT, Qty REAL, SeedCost REAL, "
            "FertCost REAL, ChemCost REAL, Labor REAL, Misc REAL, Temp REAL, Yield REAL, "
            "PlantDate TEXT, Location TEXT)"),
        QStringLiteral("CREATE TABLE tblEquip ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT, EquipID TEXT UNIQUE, EquipType TEXT, "
                       "EquipName TEXT, Supplier TEXT, Description TEXT, Serial TEXT, Model TEXT, "
                       "Location TEXT, Cost REAL, CurrentValue REAL, BuyDate TEXT)"),
        QStringLiteral("CREATE TABLE tblVendors ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT, VendorID TEXT UNIQUE, Supplier TEXT, "
                       "Add1 TEXT, Add2 TEXT, City TEXT, State TEXT, Zip TEXT, Country TEXT, "
                       "Phone1 TEXT, Contact TEXT, Email TEXT, WebURL TEXT, Notes TEXT)"),
        QStringLiteral("CREATE TABLE tblConfig ("
                       "FName TEXT, LName TEXT, Add1 TEXT, Add2 TEXT, City TEXT, State TEXT, "
                       "Zip TEXT, Country TEXT, Email TEXT, FullName TEXT)"),
    };
}

CreateResult CreateDatabase(const QString& path, QString* error) {
    if (QFileInfo::exists(path)) {
        return CreateResult::AlreadyPresent;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Build under a temporary name and rename at the end, so that an interrupted build
    // never leaves a half-made database where the program looks for one.
    const QString partial = path + QStringLiteral(".partial");
    // A leftover from an interrupted build would already hold the tables, and its CREATE TABLE
    // statements would then fail.
    QFile::remove(partial);
    bool ok = true;
    try {
        // CreateFile is the only mode that lets the engine create the file, and it leaves the file
        // in the rollback journal.
        SqliteEngine engine(0, SqliteEngine::Mode::CreateFile);
        engine.Open(partial);
        // One transaction, so a failing statement leaves no partly made schema to commit.
        engine.Begin(true);
        for (const QString& statement : SchemaStatements()) {
            engine.Execute(statement, {});
        }
        engine.Commit();
        engine.Close();
    } catch (const StatementError& e) {
        ok = false;
        if (error) {
            *error = e.error().description;
        }
    }
    if (!ok) {
        QFile::remove(partial);
        return CreateResult::Failed;
    }
    // rename() refuses to replace a file that appeared meanwhile.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        // Another process can create the file at the target path after the check at the start;
        // that case counts as AlreadyPresent.
        return QFileInfo::exists(path) ? CreateResult::AlreadyPresent : CreateResult::Failed;
    }
    return CreateResult::Created;
}

} // namespace sowery
