#pragma once

#include "sowery_export.h"

#include <QString>

#include <atomic>
#include <functional>

// Copies of the database file: taking them, judging them, putting one back.
namespace sowery {

// What a look at a database file found.
struct FileReport {
    enum class Verdict {
        Good,     // an SQLite file with every table and column the program uses
        Missing,  // no such file, or it cannot be read
        Empty,    // zero bytes
        Foreign,  // not an SQLite file, or one without the program's tables and columns
        Damaged,  // an SQLite file that fails its integrity check
        BadValue, // a row holds a value the program's tables cannot keep
        TooSlow,  // reading it ran past its time limit (or was called off)
    };
    Verdict verdict = Verdict::Missing;
    QString detail; // the engine's words, or what is missing or wrong, by name
    qint64 crops = -1, equipment = -1, suppliers = -1;
    bool ok() const { return verdict == Verdict::Good; }
};

// How thoroughly InspectDatabase looks.
enum class Inspection {
    Quick, // the header, the tables and columns, the counts: enough to list copies
    Full,  // and PRAGMA integrity_check over every page: before a copy is put back
};

// How long one read of a file from elsewhere may run. A sound copy of 100,000 crops reads
// in well under a second; a file built to make reading endless is cut off here.
inline constexpr int ReadLimitMs = 15000;

// Bounds on reading a file: the time limit, a flag that calls the read off from another
// thread, and where to say how far it got (per mille; called on the reading thread).
struct ReadBounds {
    int limitMs = ReadLimitMs;
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(int permille)> progress{};
};

// Reads `path` without ever writing to it, opened read-only with SQLite's defensive
// settings: its triggers and views never run, and a read past the time limit ends.
SOWERY_EXPORT FileReport InspectDatabase(const QString& path, Inspection depth,
                                         const ReadBounds& bounds = {});

// Makes a fresh database at `target` from the program's own schema and copies into it,
// by column name, the rows of the four tables of the file at `source` (read as
// InspectDatabase reads, after its full check). Nothing else of `source` comes along: no
// trigger, view, index or other table. The new database gets the page size of the file
// at `pageSizeOf` when one is named, and is checked in turn. The report's counts are the
// new database's. On any refusal `target` is removed; the report names what is wrong.
SOWERY_EXPORT FileReport ImportDatabase(const QString& source, const QString& target,
                                        const QString& pageSizeOf = QString(),
                                        const ReadBounds& bounds = {});

// Copies the database at `source` to `target` with SQLite's online backup, so the copy is
// consistent even while other connections write, and holds every committed row, those
// still in the source's write-ahead log included. The copy uses the rollback journal, so
// it is whole on its own. It is made under a temporary name of this process's own beside
// `target`, flushed to disk and renamed, so `target` is either the whole copy or left as
// it was, and two processes copying to one name at once both leave a whole copy. False
// with `error` set on failure.
SOWERY_EXPORT bool CopyDatabase(const QString& source, const QString& target,
                                QString* error = nullptr);

// Removes the temporary files that CopyDatabase and a restore leave in `folder` when
// their process is killed: only those of processes no longer running.
SOWERY_EXPORT void RemoveLeftovers(const QString& folder);

// Writes the records of `replacement` (a database ImportDatabase made) into the database
// file `database` in place, with SQLite's online backup in one write transaction: the file
// keeps its inode, mode, owner and links; a crash at any moment leaves the old records or
// the new ones, whole; and every connection open on it, in this process or another, reads
// the new records at its next read. Works in write-ahead-log and rollback-journal mode.
// False with `error` set on failure (the old records then stay).
SOWERY_EXPORT bool ReplaceDatabase(const QString& database, const QString& replacement,
                                   QString* error = nullptr,
                                   const std::function<void(int permille)>& progress = {});

} // namespace sowery
