#pragma once

#include "plow.h"
#include "recordset.h"

#include <QString>

#include <exception>
#include <memory>

class QWidget;

// Program-wide state and the routines every window shares.
namespace app {

inline constexpr int Major = 2;
inline constexpr int Minor = 2;
inline constexpr const char* Title = "Tillora";
inline constexpr const char* MakerName = "Quillfen";
inline constexpr const char* MakerUrl = "https://quillfen.example.org/";

// "Version 2.2" followed by a window's caption suffix (which carries the ".1").
QString VersionCaption(const QString& suffix);

// The folder that holds the program file and its fixed sub-folders.
QString AppFolder();
void SetAppFolder(const QString& folder);
QString AppPath(const QString& tail); // tail begins with '/'

// The owner's full name as read at start-up or saved on the first run.
extern QString strOwnerName;

// A failure that start-up's error handler sorts by number (sowery::ErrorNumber): a file
// that is not there or a path that cannot be reached is passed over; every other number
// is logged.
class AppError : public std::exception {
  public:
    AppError(int number, QString description);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return utf8_.constData(); }

  private:
    int number_;
    QString description_;
    QByteArray utf8_;
};

} // namespace app

// The one data-access object all windows use; each record window replaces it on load.
sowery::Plow& SharedPlow();
void NewSharedPlow();
void ReleaseSharedPlow();

// The one record set being read, between a query and CloseSharedRecordset.
extern sowery::RecordsetPtr SharedRecordset;
void CloseSharedRecordset();

// Removes leading and trailing blanks from every text box of the window.
void TrimTextControls(QWidget* window);
void PurgeErrorLog();
// Waits until more than `seconds` second boundaries have passed, letting events run.
bool Pause(int seconds);
// The process's exit status, so that scripts and the desktop can tell a start-up that
// failed from a normal end.
enum ExitStatus : int {
    ExitNormal = 0,
    ExitStartUpError = 1,     // an unexpected failure, written to bin/error.log
    ExitDatabaseNotFound = 2, // no file, a server out of reach, or a refused database.ini
    ExitDatabaseBusy = 3,     // the file stayed held by another program
    ExitConnectCancelled = 4, // the grower gave up waiting for the server
};
// Releases the shared objects and ends the process at once with `status`.
void ShutDown(int status = ExitNormal);
// True once ShutDown ran (the tests' toolkit records the end instead of ending).
bool ShutDownRequested();
void ClearShutDownRequest(); // for tests that start the program again
