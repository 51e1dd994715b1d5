#pragma once

#include <QStringList>

#include <cstdio>

// plotkeep --import KIND FILE.csv [--map "CSV header=Field,..."] [--dry-run]
// [--database URL]: checks every row as the wizard does and, when none fails, stores them
// all in one transaction after a backup copy. Prints the failing rows and the counts to
// `out`, progress and failures to `err`; never shows a window. Exit status 0 when stored
// (or, with --dry-run, when every row passed), 1 when rows fail or nothing could be
// stored, 2 for a command line it cannot follow.
int RunImportCommand(const QStringList& arguments, std::FILE* out = stdout,
                     std::FILE* err = stderr);
