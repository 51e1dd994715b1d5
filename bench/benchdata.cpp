/*
 * Builds test databases and baseline reads for the benchmarks. FillCrops and InsertRows write
 * generated rows through the sqlite3 C API, each inside one BEGIN/COMMIT. BareRead and
 * BareReadCrops read a statement's rows into QStrings with nothing else in between, as the
 * yardstick for the program's own loads. RunCropReader loads crops through Plow over and over for
 * a set time and prints counts. Each function opens and closes its own connection, so no state is
 * kept between calls.
 */
#include "benchdata.h"

#include "plow.h"
#include "recordset.h"

#include <sqlite3.h>

#include <QVector>

#include <cstdio>
#include <cstdlib>

// Writes keys C-1 to C-count with names that repeat every 977. The dates follow the same
// 2010–2025, day 1–28 pattern as the other fillers. The eight numeric columns get (i % 1000) ×
// 1.25 + k, so i = 3 gives 3.75, 4.75, up to 10.75.
void FillCrops(const QString& path, int count) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    // One transaction commits all rows together, instead of each INSERT committing alone.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tblCrops (CropID,CropName,Seed,SeedNumber,Units,Supplier,"
                       "Weather,TempType,Notes,YieldUnit,Qty,SeedCost,FertCost,ChemCost,Labor,"
                       "Misc,Temp,Yield,PlantDate,Location) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int i = 1; i <= count; ++i) {
        // SQLITE_TRANSIENT makes sqlite copy these per-row buffers. The string literals below are
        // bound SQLITE_STATIC because they outlive the statement.
        const QByteArray key = QStringLiteral("C-%1").arg(i).toUtf8();
        const QByteArray name = QStringLiteral("Crop number %1").arg(i % 977).toUtf8();
        const QByteArray date = QStringLiteral("20%1-%2-%3")
                                    .arg(10 + i % 16)
                                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        // c numbers the parameters from 1 in the INSERT's column order: ten texts, eight numbers,
        // then two texts, twenty in all.
        int c = 1;
        sqlite3_bind_text(st, c++, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, c++, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, c++, "heirloom", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "SN-4471", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "Pounds", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "Local Co-Op", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "Sunny and mild", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "Fahrenheit", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "Planted along the north fence after the rain.", -1,
                          SQLITE_STATIC);
        sqlite3_bind_text(st, c++, "Bushels", -1, SQLITE_STATIC);
        for (int k = 0; k < 8; ++k) {
            sqlite3_bind_double(st, c++, (i % 1000) * 1.25 + k);
        }
        sqlite3_bind_text(st, c++, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, c++, "north field", -1, SQLITE_STATIC);
        sqlite3_step(st);
        // Reset readies the same prepared statement for the next row; each row binds all twenty
        // parameters again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Only values of type Double are bound as REAL. Ints and every other type are bound as text
// through toString.
void InsertRows(const QString& path, const char* statement, int count,
                const std::function<QVariantList(int)>& row) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, statement, -1, &st, nullptr);
    for (int i = 1; i <= count; ++i) {
        const QVariantList values = row(i);
        for (int c = 0; c < values.size(); ++c) {
            if (values[c].typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, c + 1, values[c].toDouble());
            } else {
                // `text` dies at the end of this branch, so it is bound SQLITE_TRANSIENT for
                // sqlite to copy.
                const QByteArray text = values[c].toString().toUtf8();
                sqlite3_bind_text(st, c + 1, text.constData(), -1, SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Opens read-write without create, so the file must already exist. Each cell is read as text, so
// numbers come back in their text form and NULL gives a null QString. Returns the number of rows
// read.
qint64 BareRead(const QString& path, const char* statement) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, statement, -1, &st, nullptr);
    QVector<QVector<QString>> rows;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVector<QString> row(columns);
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            // sqlite3_column_bytes is called after sqlite3_column_text, so the length matches the
            // UTF-8 text just returned.
            row[c] = text ? QString::fromUtf8(text, sqlite3_column_bytes(st, c)) : QString();
        }
        rows.append(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows.size();
}

// Reads the twenty crop columns through BareRead.
qint64 BareReadCrops(const QString& path) {
    return BareRead(path, "SELECT CropID,CropName,Seed,SeedCost,SeedNumber,ChemCost,Yield,"
                          "FertCost,Misc,Labor,Qty,Units,Location,Supplier,YieldUnit,"
                          "Weather,Temp,TempType,PlantDate,Notes FROM tblCrops;");
}

// Each pass builds a new Plow and loads all crops, keeping the longest single load in µs. A pass
// counts as failed when the result is null or has fewer than `expected` records. The time is
// checked only between loads, so the run can go past `seconds` by up to one load.
int RunCropReader(int seconds, int expected) {
    int reads = 0, failed = 0;
    qint64 longestUs = 0;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000) {
        QElapsedTimer read;
        read.start();
        sowery::Plow plow;
        const sowery::RecordsetPtr rows = plow.LoadCrops();
        longestUs = std::max(longestUs, read.nsecsElapsed() / 1000);
        ++reads;
        failed += rows && rows->RecordCount() >= expected ? 0 : 1;
    }
    // Prints one line such as "120 0 35000": reads, failures, and the longest load.
    std::printf("%d %d %lld\n", reads, failed, static_cast<long long>(longestUs));
    return 0;
}
