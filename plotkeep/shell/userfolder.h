#pragma once

#include <QString>

// Where the application folder is. Run from the build folder or any folder the user may
// write, it is the program's own folder. Installed (the install's marker beside the
// program, or a folder the user cannot write), it is a folder of the user's own under
// $XDG_DATA_HOME, laid out from the installed one.
namespace app {

// The file the install lays down beside the program: its folder is an installed tree.
inline constexpr const char* InstalledMarker = ".installed";

// The application folder for a program whose file lies in `programFolder`: always the
// user's own folder for an installed program (the marker beside it), root included.
QString ResolveAppFolder(const QString& programFolder);

// Whether the user may write in `folder`. A folder without a single write bit counts as
// read-only even for root, whom the system lets write anywhere: an installed tree made
// read-only is then read-only for everyone, which is what a test of an install needs.
bool FolderWritable(const QString& folder);

// $XDG_DATA_HOME/Tillora, or ~/.local/share/Tillora when XDG_DATA_HOME is not set.
QString UserAppFolder();

// Lays out `userFolder` from the installed `templateFolder`: toolshed/ with a copy of the
// empty database (only when the user's toolshed/ is not there yet: an existing database,
// or a folder whose database was removed, is never given a fresh one), bin/, and links to
// images/, Help/ and text/ (copies where links cannot be made). Returns whether the
// user's folder now holds a database.
bool LayOutUserFolder(const QString& templateFolder, const QString& userFolder);

} // namespace app
