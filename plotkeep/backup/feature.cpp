/*
 * Registers the backup part of the program with the shell. It adds two Utilities menu commands, at
 * orders 50 and 60, that call BackUpNow and RestoreFromBackup. It also adds a start-up hook that
 * begins automatic backups and a before-restore hook that waits for one still running.
 */
#include "backup/feature.h"

#include "backup/backups.h"
#include "backup/frmrestore.h"
#include "shell/frmmain.h"

Feature BackupFeature() {
    return {.name = QStringLiteral("backup"),
            .commands = {{"mnuUtilities",
                          "mnuUtilitiesBackUp",
                          "&Back Up Now...",
                          {},
                          50,
                          [](frmMain* m) { BackUpNow(m); }},
                         {"mnuUtilities",
                          "mnuUtilitiesRestore",
                          "Restore &From Backup...",
                          {},
                          60,
                          [](frmMain* m) { RestoreFromBackup(m); }}},
            .startUp = [] { backup::StartAutoBackup(); },
            .beforeRestore = [] { backup::WaitForAutoBackup(); }};
}
