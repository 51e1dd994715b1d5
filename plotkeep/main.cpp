#include "programfeatures.h"
#include "shell/feature.h"
#include "shell/keyrules.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"
#include "shell/toolkit.h"
#include "shell/userfolder.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tillora"));
    QApplication::setOrganizationName(QStringLiteral("Quillfen"));
    InstallKeyRules();
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    ToolkitPrompt prompt;
    sowery::SetPrompt(&prompt);
    // The features in their order: the crops, equipment and supplier windows, Remove
    // Records, the reports, the owner profile, backups.
    SetFeatures(ProgramFeatures());
    app::SetAppFolder(app::ResolveAppFolder(QCoreApplication::applicationDirPath()));
    // A failed start-up normally ends the process itself with its own status.
    if (!StartUp()) {
        return ExitStartUpError;
    }
    const int code = QApplication::exec();
    // The data objects go before Qt's SQL layer is torn down at exit.
    RunShutDownSteps();
    CloseSharedRecordset();
    ReleaseSharedPlow();
    return code;
}
