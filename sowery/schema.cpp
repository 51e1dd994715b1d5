#include "schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace sowery {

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
    QFile::remove(partial);
    static QAtomicInt counter;
    const QString name = QStringLiteral("sowery-schema-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(partial);
        ok = db.open();
        if (ok) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("BEGIN"));
            for (const QString& statement : SchemaStatements()) {
                ok = ok && q.exec(statement);
            }
            ok = ok && q.exec(QStringLiteral("COMMIT"));
            if (!ok && error) {
                *error = q.lastError().text();
            }
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        QFile::remove(partial);
        return CreateResult::Failed;
    }
    // rename() refuses to replace a file that appeared meanwhile.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QFileInfo::exists(path) ? CreateResult::AlreadyPresent : CreateResult::Failed;
    }
    return CreateResult::Created;
}

} // namespace sowery
