#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

// Runs the INSERT `statement` `count` times in one transaction, binding the values that
// `row(i)` gives for i = 1 .. count (numbers as REAL, everything else as text).
void InsertRows(const QString& path, const char* statement, int count,
                const std::function<QVariantList(int)>& row);
// Fills tblCrops of the database at `path` with `count` plantings in one transaction.
void FillCrops(const QString& path, int count);
// Reads every row of `statement` with the sqlite3 C API, converting every cell to QString.
qint64 BareRead(const QString& path, const char* statement);
// Reads every row of the LoadCrops statement with the sqlite3 C API, converting every
// cell to QString: the yardstick the program's reads are measured against.
qint64 BareReadCrops(const QString& path);
// The reader process of the office drills: loads all crops again and again for `seconds`
// with the library's current settings, then prints "reads failed longest-µs" on one line.
// A load that returns fewer than `expected` crops counts as failed.
int RunCropReader(int seconds, int expected);
// Milliseconds for one call of `f`, best of `repeats`.
template <typename F> double BestMs(int repeats, F&& f);

#include <QElapsedTimer>
template <typename F> double BestMs(int repeats, F&& f) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
