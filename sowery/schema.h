#pragma once

#include "sowery_export.h"

#include <QString>
#include <QStringList>

namespace sowery {

// The statements that create the four tables of harvo.mgr; the build and the test
// fixtures both use them.
SOWERY_EXPORT QStringList SchemaStatements();

enum class CreateResult { Created, AlreadyPresent, Failed };

// Creates the database file with the schema when no file exists at `path`. An existing
// file is never opened for writing, emptied or altered.
SOWERY_EXPORT CreateResult CreateDatabase(const QString& path, QString* error = nullptr);

} // namespace sowery
