#pragma once

#include "sowery_export.h"

#include <QString>

// Copies of the database file: taking them, judging them, putting one back.
namespace sowery {

// What a look at a database file found.
struct FileReport {
    enum class Verdict {
        Good,    // an SQLite file with every table and column the program uses
        Missing, // no such file, or it cannot be read
        Empty,   // zero bytes
        Foreign, // not an SQLite file, or one without the program's tables and columns
        Damaged, // an SQLite file that fails its integrity check
    };
    Verdict verdict = Verdict::Missing;
    QString detail; // the engine's words, or the first missing table or column
    qint64 crops = -1, equipment = -1, suppliers = -1;
    bool ok() const { return verdict == Verdict::Good; }
};

// How thoroughly InspectDatabase looks.
enum class Inspection {
    Quick, // the header, the tables and columns, the counts: enough to list copies
    Full,  // and PRAGMA integrity_check over every page: before a copy is put back
};

// Reads `path` without ever writing to it.
SOWERY_EXPORT FileReport InspectDatabase(const QString& path, Inspection depth);

// Copies the database at `source` to `target` with SQLite's online backup, so the copy is
// consistent even while other connections write, and holds every committed row, those
// still in the source's write-ahead log included. The copy uses the rollback journal, so
// it is whole on its own. It is made under a temporary name beside `target`, flushed to
// disk and renamed, so `target` is either the whole copy or left as it was. False with
// `error` set on failure.
SOWERY_EXPORT bool CopyDatabase(const QString& source, const QString& target,
                                QString* error = nullptr);

// Puts the database at `replacement` in the place of `database`: a copy is written beside
// `database`, flushed and renamed over it while the old file is locked against writers
// with its write-ahead log emptied, so a crash at any moment leaves either the old or the
// new database, whole, and the new one never meets the old one's log. False with `error`
// set on failure (the old database then stays).
SOWERY_EXPORT bool ReplaceDatabase(const QString& database, const QString& replacement,
                                   QString* error = nullptr);

} // namespace sowery
