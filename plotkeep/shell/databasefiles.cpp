/*
 * Finds the database file and the backups folder under the application folder. It tells a server
 * connection from a SQLite one by the Provider of the connection string, and copies the database
 * into the backups folder.
 */
#include "shell/databasefiles.h"

#include "backup.h"
#include "connection.h"
#include "shell/modglobal.h"

#include <QDir>

namespace app {

QString DatabasePath() {
    return AppPath(QLatin1String(DatabaseTail));
}

QString BackupsFolder() {
    return AppPath(QLatin1String(BackupsTail));
}

bool IsServerDatabase() {
    const QString provider =
        sowery::Connection::Value(SharedPlow().GetstrConnect(), QStringLiteral("Provider"));
    // The comparison ignores case, so "sqlite" also counts as SQLite. An empty provider is not a
    // server.
    return !provider.isEmpty() &&
           provider.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) != 0 &&
           provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0;
}

bool TakeBackupCopy(const QString& name, QString* path, QString* error) {
    const QString folder = BackupsFolder();
    *path = folder + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder)) {
        *error =
            QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return sowery::CopyDatabase(DatabasePath(), *path, error);
}

} // namespace app
