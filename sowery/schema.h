#pragma once

#include "sowery_export.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace sowery {

// The statements that create the four tables of harvo.mgr; the build and the test
// fixtures both use them.
SOWERY_EXPORT QStringList SchemaStatements();

// The four tables, in the order they are made and copied.
SOWERY_EXPORT QStringList TableNames();

// The same tables on a PostgreSQL server: the same columns, keys and UNIQUE constraints;
// numbers in double precision, dates as ISO-8601 text as in the file, and ID an identity
// column, whose sequence never hands out a deleted row's ID again.
SOWERY_EXPORT QStringList ServerSchemaStatements();

enum class CreateResult { Created, AlreadyPresent, Failed };

// Creates the database file with the schema when no file exists at `path`. An existing
// file is never opened for writing, emptied or altered.
SOWERY_EXPORT CreateResult CreateDatabase(const QString& path, QString* error = nullptr);

// Creates the four tables in the server database at `url` (a libpq connection URI or
// keyword string) in one transaction. A database that already has any of them is left
// alone (AlreadyPresent).
SOWERY_EXPORT CreateResult CreateServerTables(const QString& url, QString* error = nullptr);

struct CopiedTable {
    QString table;
    qint64 rows = 0;
};
enum class CopyResult { Copied, NotEmpty, Failed };

// Copies every row of the database file at `file` into the server database at `url`, in
// one transaction, making the tables there first when it has none. A server database
// whose tables hold any row is left alone (NotEmpty), so a second copy never doubles the
// records. The identity counters continue after the file's highest ID, deleted ones
// included. `copied` receives the rows copied per table.
SOWERY_EXPORT CopyResult CopyToServer(const QString& file, const QString& url,
                                      QVector<CopiedTable>* copied, QString* error = nullptr);

} // namespace sowery
