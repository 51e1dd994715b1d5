/*
 * Runs a CSV import from the command line without the wizard: it parses the arguments, picks the
 * database, reads the file within the CSV limits, maps columns automatically or by --map, checks
 * every row against the keys already stored, and stores all rows in one all-or-nothing pass after
 * a backup copy. Results go to out; errors and progress lines go to err. It returns 0 on a store
 * or dry run, 1 when nothing was imported, and 2 for a usage or --map error.
 */
#include "import/importcommand.h"

#include "import/importmodel.h"
#include "shell/databasefiles.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"
#include "shell/toolkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Flushes after each line so that report lines on out and progress lines on err keep their order
// when both go to one terminal.
void print(std::FILE* to, const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

constexpr const char* Usage = "usage: plotkeep --import crops|equipment|suppliers FILE.csv "
                              "[--map \"CSV header=Field,...\"] [--dry-run] [--database URL]";

} // namespace

int RunImportCommand(const QStringList& arguments, std::FILE* out, std::FILE* err) {
    QString kindName;
    QString file;
    QString map;
    bool dryRun = false;
    // Starts at 1 to skip the program name. A flag lacking its values falls through to the last
    // branch and ends with the usage text. Both database forms are skipped here because
    // ChooseDatabase reads them.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--import") && i + 2 < arguments.size()) {
            kindName = arguments[++i];
            file = arguments[++i];
        } else if (a == QLatin1String("--map") && i + 1 < arguments.size()) {
            map = arguments[++i];
        } else if (a == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (a == QLatin1String("--database") && i + 1 < arguments.size()) {
            ++i; // read by ChooseDatabase
        } else if (!a.startsWith(QLatin1String("--database="))) {
            print(err, QLatin1String(Usage));
            return 2;
        }
    }
    const std::optional<import::Kind> kind = import::KindNamed(kindName);
    // A missing --import, an unknown kind name or an empty file name all give the usage text and
    // exit 2.
    if (!kind || file.isEmpty()) {
        print(err, QLatin1String(Usage));
        return 2;
    }
    const import::RecordType& type = import::TypeOf(*kind);

    const QString refusal = ChooseDatabase(arguments);
    if (!refusal.isEmpty()) {
        print(err, refusal);
        return 1;
    }
    sowery::Plow plow;
    // A local database file must exist only when no database URL is set.
    if (sowery::DatabaseUrl().isEmpty() && !QFileInfo::exists(app::DatabasePath())) {
        print(err, QStringLiteral("The database %1 cannot be found.")
                       .arg(QDir::toNativeSeparators(app::DatabasePath())));
        return 1;
    }

    const csv::Limits limits;
    QFile input(file);
    // Checking the size before opening refuses an over-large file with its limit shown in whole
    // megabytes.
    if (QFileInfo(file).size() > limits.maxBytes) {
        print(err, QStringLiteral("%1: the file is larger than %2 MB.")
                       .arg(file)
                       .arg(limits.maxBytes / (1024 * 1024)));
        return 1;
    }
    if (!input.open(QIODevice::ReadOnly)) {
        print(err, QStringLiteral("%1: %2").arg(file, input.errorString()));
        return 1;
    }
    // Reading at most one byte past the limit means a file that grew after the size check still
    // arrives larger than maxBytes rather than silently cut to fit.
    const csv::Table table = csv::Read(input.read(limits.maxBytes + 1), limits);
    input.close();
    if (!table.refusal.isEmpty()) {
        print(err, file + QStringLiteral(": ") + table.refusal);
        return 1;
    }

    // A --map names headers, so the first row is then taken as headers whatever it holds.
    const bool header = !map.isEmpty() || import::LooksLikeHeader(type, table);
    import::Mapping mapping = import::AutoMap(type, table, header);
    QString error;
    if (!map.isEmpty() && !import::ApplyMapOption(type, table, map, mapping, &error)) {
        print(err, error);
        return 2;
    }
    // A field that no column supplies stops the run before any row is checked.
    const QStringList unsupplied = import::Unsupplied(type, mapping);
    if (!unsupplied.isEmpty()) {
        print(out, QStringLiteral("No column supplies %1; nothing was imported.")
                       .arg(unsupplied.join(QStringLiteral(", "))));
        return 1;
    }

    const import::Checker checker(type, table, mapping, header, tk().Today());
    // The command has no good-rows-only choice, so even one failing row means nothing is stored.
    const import::CheckResult check = checker.CheckAll(import::StoredKeys(plow, *kind));
    for (const import::Problem& p : check.problems) {
        print(out, QStringLiteral("Row %1, %2: %3").arg(p.row).arg(p.field, p.reason));
    }
    print(out, QStringLiteral("%1 rows of %2: %3 good, %4 failing.")
                   .arg(check.dataRows())
                   .arg(type.name)
                   .arg(check.goodRows)
                   .arg(check.badRows()));
    if (check.badRows() > 0) {
        print(out, QStringLiteral("Nothing was imported."));
        return 1;
    }
    if (dryRun) {
        print(out, QStringLiteral("Dry run: nothing was imported."));
        return 0;
    }

    QString backupPath;
    // A server database gets no copy, so backupPath stays empty and no undo path is printed. A
    // failed copy stops the run before any write.
    if (!app::IsServerDatabase()) {
        if (!app::TakeBackupCopy(import::BackupName(tk().Now()), &backupPath, &error)) {
            print(err, QStringLiteral("The backup copy could not be taken, so nothing was "
                                      "imported: ") +
                           error);
            return 1;
        }
    }
    sowery::AddManyResult result;
    try {
        result =
            import::Store(plow, checker, check, import::Policy::AllOrNothing, [err](qint64 done) {
                std::fprintf(err, "stored %lld\n", static_cast<long long>(done));
                std::fflush(err);
                return true;
            });
    } catch (const sowery::ConnectionError& e) {
        print(err, QStringLiteral("The database could not be opened for writing (%1); nothing "
                                  "was imported.")
                       .arg(e.error().description));
        return 1;
    }
    using Status = sowery::AddManyResult::Status;
    // Only Stored returns 0. Every other status falls through to "Nothing was imported." For
    // KeysTaken, each key that another writer stored meanwhile is named first.
    switch (result.status) {
    case Status::Stored:
        print(out, QStringLiteral("Stored %1 %2.").arg(result.stored).arg(type.name));
        if (!backupPath.isEmpty()) {
            print(out, QStringLiteral("The copy taken before the import, which undoes it: %1")
                           .arg(QDir::toNativeSeparators(backupPath)));
        }
        return 0;
    case Status::KeysTaken:
        for (const auto& taken : result.taken) {
            print(out,
                  QStringLiteral("%1 was stored by someone else meanwhile.").arg(taken.second));
        }
        break;
    case Status::Cancelled:
        break;
    case Status::Failed:
        print(err, result.error.description);
        break;
    }
    print(out, QStringLiteral("Nothing was imported."));
    return 1;
}
