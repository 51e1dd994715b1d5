// Runs one restore in a process of its own, so that a test can kill it at any moment:
//   restorehelper APPFOLDER CHOSENFILE
// Exit code 0 when the chosen file was put in place.
#include "backup/backups.h"

#include <QCoreApplication>
#include <QDateTime>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        return 2;
    }
    const backup::RestoreResult result =
        backup::RestoreDatabase(args[1], args[2], QDateTime::currentDateTime());
    return result.status == backup::RestoreResult::Status::Restored ? 0 : 1;
}
