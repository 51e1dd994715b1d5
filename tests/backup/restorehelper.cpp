// Runs one restore, or one daily copy, in a process of its own, so that a test can kill it
// at any moment or run two at once:
//   restorehelper APPFOLDER CHOSENFILE
//   restorehelper --daily APPFOLDER YYYY-MM-DD
// Exit code 0 when the chosen file was put in place, or the day's copy is there and whole.
#include "backup/backups.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--daily")) {
        const QString folder = args[2] + QStringLiteral("/toolshed/backups");
        const QDate day = QDate::fromString(args[3], Qt::ISODate);
        const backup::DailyResult result =
            backup::RunDailyBackup(args[2] + QStringLiteral("/toolshed/harvo.mgr"), folder, day);
        if (result.failed()) {
            return 1;
        }
        const sowery::FileReport report =
            sowery::InspectDatabase(result.path, sowery::Inspection::Full);
        return report.ok() ? 0 : 3;
    }
    if (args.size() != 3) {
        return 2;
    }
    const backup::RestoreResult result =
        backup::RestoreDatabase(args[1], args[2], QDateTime::currentDateTime());
    return result.status == backup::RestoreResult::Status::Restored ? 0 : 1;
}
