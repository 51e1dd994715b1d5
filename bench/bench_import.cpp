// The import of 100,000 crops from CSV: read, mapped, every row checked and stored in one
// transaction through Plow::AddMany, against a bare sqlite3 prepared INSERT of the same
// values in one transaction; the wizard's first preview rows on screen; peak memory.
//   bench_import [ROWS]
#include "import/csvreader.h"
#include "import/frmimport.h"
#include "import/importmodel.h"
#include "plow.h"
#include "schema.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

// Header plus count rows with CRLF endings; the quoted notes hold a comma, so the reader must keep
// them as one field. Row 1 is: Crop 1,S-1,2,Plants,1.25,1.5,12,2026-03-11,Local Co-Op,"row 1,
// kept".
QByteArray cropsCsv(int count) {
    QByteArray csv = "Crop Name / Type,Seed Number,Quantity Planted,Units,Seed Cost,Fertilizer "
                     "Cost,Labor Cost,Date Planted,Supplier,Notes\r\n";
    csv.reserve(count * 100);
    for (int i = 1; i <= count; ++i) {
        csv += "Crop " + QByteArray::number(i) + ",S-" + QByteArray::number(i % 97) + ',' +
               QByteArray::number(i % 50 + 1) + ",Plants," + QByteArray::number(i % 1000) + ".25," +
               QByteArray::number(i % 300) + ".5,12,2026-03-" + QByteArray::number(i % 18 + 10) +
               ",Local Co-Op,\"row " + QByteArray::number(i) + ", kept\"\r\n";
    }
    return csv;
}

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB; it is the peak over the whole
// run, including the CSV text and the bare insert.
long peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Each measurement gets its own folder and new database, so no step sees another's rows; qFatal
// aborts the run if creation fails.
QString freshFolder(const QTemporaryDir& dir, const QString& name) {
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder + "/toolshed");
    if (sowery::CreateDatabase(folder + "/toolshed/harvo.mgr") != sowery::CreateResult::Created) {
        qFatal("cannot create the database in %s", qPrintable(folder));
    }
    return folder;
}

// The same rows, their values made beforehand, through one prepared statement.
double bareInsert(const QString& path, int count) {
    // Values are built before the timer starts, so only opening, inserting and committing are
    // timed.
    struct Row {
        QByteArray key, name, seed, date, notes;
        double qty, cost, fert;
    };
    QVector<Row> rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i) {
        // The same values as CSV row i: i = 1 gives key C-1, seed S-1, qty 2, cost 1.25, fert 1.5,
        // date 2026-03-11.
        rows.append({"C-" + QByteArray::number(i), "Crop " + QByteArray::number(i),
                     "S-" + QByteArray::number(i % 97),
                     "2026-03-" + QByteArray::number(i % 18 + 10),
                     "row " + QByteArray::number(i) + ", kept", double(i % 50 + 1), i % 1000 + 0.25,
                     i % 300 + 0.5});
    }
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // WAL journal, and BEGIN IMMEDIATE takes the write lock at once, so all rows go in one
    // transaction that commits at the end.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tblCrops (CropID,CropName,SeedNumber,Units,Supplier,Weather,"
                       "TempType,Notes,Qty,SeedCost,FertCost,Labor,Misc,ChemCost,Temp,PlantDate,"
                       "YieldUnit,Yield) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (const Row& r : rows) {
        // SQLITE_STATIC binds without a copy; the rows vector lives until after finalize, so the
        // bound bytes stay valid through each step.
        sqlite3_bind_text(st, 1, r.key.constData(), int(r.key.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, r.name.constData(), int(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, r.seed.constData(), int(r.seed.size()), SQLITE_STATIC);
        // Columns the CSV does not carry are bound as constants; Labor is 12 as in every CSV row.
        sqlite3_bind_text(st, 4, "Plants", 6, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, "Local Co-Op", 11, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "Fahrenheit", 10, SQLITE_STATIC);
        sqlite3_bind_text(st, 8, r.notes.constData(), int(r.notes.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 9, r.qty);
        sqlite3_bind_double(st, 10, r.cost);
        sqlite3_bind_double(st, 11, r.fert);
        sqlite3_bind_double(st, 12, 12);
        sqlite3_bind_double(st, 13, 0);
        sqlite3_bind_double(st, 14, 0);
        sqlite3_bind_double(st, 15, 0);
        sqlite3_bind_text(st, 16, r.date.constData(), int(r.date.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 17, "", 0, SQLITE_STATIC);
        sqlite3_bind_double(st, 18, 0);
        if (sqlite3_step(st) != SQLITE_DONE) {
            qFatal("bare insert: %s", sqlite3_errmsg(db));
        }
        // Reset lets the same prepared statement run again; the next row's binds replace these.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QByteArray bytes = cropsCsv(rows);
    const QString file = dir.filePath("crops.csv");
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
    std::printf("import of %d crops from CSV (%.1f MB)\n", rows, bytes.size() / 1048576.0);

    // The bare baseline runs first, in a folder of its own.
    const double bare = bareInsert(freshFolder(dir, "bare") + "/toolshed/harvo.mgr", rows);

    app::SetAppFolder(freshFolder(dir, "import"));
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    // The read time covers both reading the file's bytes and parsing them into a table.
    const csv::Table table = csv::Read(in.readAll());
    const double readMs = step.nsecsElapsed() / 1e6;
    step.restart();
    const import::RecordType& type = import::TypeOf(import::Kind::Crops);
    // The header guess feeds both AutoMap and the Checker, so they agree on whether row one is
    // data.
    const bool header = import::LooksLikeHeader(type, table);
    const import::Checker checker(type, table, import::AutoMap(type, table, header), header,
                                  QDate::currentDate());
    sowery::Plow plow;
    // Fetching the stored keys falls inside the check time.
    const import::CheckResult check =
        checker.CheckAll(import::StoredKeys(plow, import::Kind::Crops));
    const double checkMs = step.nsecsElapsed() / 1e6;
    step.restart();
    // AllOrNothing stores all rows in one go or none of them.
    const sowery::AddManyResult result =
        import::Store(plow, checker, check, import::Policy::AllOrNothing);
    const double storeMs = step.nsecsElapsed() / 1e6;
    const double importMs = total.nsecsElapsed() / 1e6;
    // Success needs both the Stored status and a stored count equal to the rows asked.
    if (result.status != sowery::AddManyResult::Status::Stored || result.stored != rows) {
        std::printf("the import failed: %lld stored, %s\n", static_cast<long long>(result.stored),
                    qPrintable(result.error.description));
        return 1;
    }
    std::printf("  bare sqlite3 prepared insert, one transaction: %8.0f ms\n", bare);
    std::printf("  import: read %.0f ms + check %.0f ms + store %.0f ms = %8.0f ms (%.2fx bare; "
                "store alone %.2fx)\n",
                readMs, checkMs, storeMs, importMs, importMs / bare, storeMs / bare);

    // The wizard: from Next on the mapping step to the first rows on screen.
    app::SetAppFolder(freshFolder(dir, "wizard"));
    // Made after the folder change just above, so that it follows the wizard's fresh database.
    NewSharedPlow();
    frmImport wizard;
    wizard.show();
    wizard.txtFile->setText(file);
    QElapsedTimer shown;
    shown.start();
    wizard.cmdNext->click(); // reads the file and maps it
    const double mapMs = shown.nsecsElapsed() / 1e6;
    double previewMs = -1;
    int previewRows = 0;
    // From here the clock times the second Next: the check and its preview.
    shown.restart();
    // Runs at the first turn of the event loop, which the check gives right after the
    // preview rows are in place.
    QTimer::singleShot(0, &wizard, [&] {
        previewMs = shown.nsecsElapsed() / 1e6;
        previewRows = wizard.tblPreview->rowCount();
    });
    // previewMs stays -1 if the timer never fires during this click.
    wizard.cmdNext->click();
    const double checkedMs = shown.nsecsElapsed() / 1e6;
    std::printf("  wizard: file read and mapped %.0f ms; first %d preview rows on screen %.0f "
                "ms; every row checked %.0f ms\n",
                mapMs, previewRows, previewMs, checkedMs);
    std::printf("  peak memory %ld MiB\n", peakMiB());
    return 0;
}
