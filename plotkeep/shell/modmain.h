#pragma once

#include <QString>
#include <QStringList>

// Start-up: from the entry point to the main window shown. Returns false when the program
// must end; it has then been ended with a non-zero ExitStatus (or, first-run declined,
// with ExitNormal).
bool StartUp();
// Whether the database file is there; makes the application folder the current folder.
// With a server database (ChooseDatabase), whether the server can be reached and holds the
// tables; `reason` then receives the server's own words when it cannot. While the server
// is being reached, a window names it and offers Cancel; `cancelled` tells whether the
// grower gave up (the answer is then false).
bool CheckDatabase(QString* reason = nullptr, bool* cancelled = nullptr);
// Waits until the last server check has ended, even one given up on (for tests, which
// outlive a cancelled check).
void WaitForServerCheck();
// The database the program uses: the server given by "--database URL" on the command
// line, else by the line "url = ..." of toolshed/database.ini, else the file
// toolshed/harvo.mgr. Never reads a password: libpq takes it from ~/.pgpass or PGPASSWORD.
// Returns why database.ini cannot be used (naming the file and line), empty when it can or
// is not read; start-up then ends with that reason rather than fall back to the file.
QString ChooseDatabase(const QStringList& arguments);
// Reads the owner's name, or shows the first-run profile window until one is saved. When
// the profile cannot be read (the file stays held by another program for a few seconds),
// says the database is busy and ends the program.
void CheckOwnerProfile();
// Appends one entry to bin/error.log, creating the file with its header when needed.
void WriteErrorLog(int number, const QString& description);
