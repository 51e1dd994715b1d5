#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The database named in toolshed/database.ini, a file written by hand:
//
//     # the office server
//     [database]
//     url = postgresql://grower@farmserver:5432/tillora
//
// Blank lines, lines beginning with '#' or ';' and "[section]" lines are passed over. A
// value in double or single quotes loses its quotes. The last "url" line wins.
struct DatabaseSetting {
    QString url;     // empty when the file names no database
    QString refusal; // set when a line cannot be read: names the file and the line
};

// Reads the file's `text`; `fileName` is only used in the refusal. A "url" that cannot be
// a libpq connection URI ("postgresql://...", "postgres://...") or keyword string
// ("host=... dbname=..."), such as an empty value, a quote left open, or an address cut
// short by a line break, is refused rather than handed to the server library, which would
// read it as something else and blame a server nobody named.
DatabaseSetting ReadDatabaseSetting(const QByteArray& text, const QString& fileName);

// The database named on the command line ("--database URL" or "--database=URL", the last
// one given wins), checked as the file's url is; an empty url when none is given.
DatabaseSetting DatabaseArgument(const QStringList& arguments);
