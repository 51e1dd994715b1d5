#pragma once

#include <QString>

// Where the database file and its copies lie, for every feature that takes or lists copies.
namespace app {

inline constexpr const char* DatabaseTail = "/toolshed/harvo.mgr";
inline constexpr const char* BackupsTail = "/toolshed/backups";

// toolshed/harvo.mgr and toolshed/backups under the application folder.
QString DatabasePath();
QString BackupsFolder();

// True when the database lives on a server (the connection's provider is neither empty
// nor SQLite): its own backups apply, and the program takes none.
bool IsServerDatabase();

// Copies the database in use into the backups folder as `name`, consistently while others
// write (sowery::CopyDatabase), as Back Up Now does. False with `error` set on failure.
bool TakeBackupCopy(const QString& name, QString* path, QString* error);

} // namespace app
