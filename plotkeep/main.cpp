#include "import/importcommand.h"
#include "programfeatures.h"
#include "shell/feature.h"
#include "shell/keyrules.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"
#include "shell/toolkit.h"
#include "shell/userfolder.h"

#include <QApplication>

namespace {

// "plotkeep --import ...": a farm office's batch, run without a window (and without a
// display to show one on).
int runImport(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tillora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillfen"));
    // No prompt is installed: should the library have anything to say, it goes to
    // standard error.
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    app::SetAppFolder(app::ResolveAppFolder(QCoreApplication::applicationDirPath()));
    const int code = RunImportCommand(QCoreApplication::arguments());
    ReleaseSharedPlow();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--import") == 0) {
            return runImport(argc, argv);
        }
    }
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
