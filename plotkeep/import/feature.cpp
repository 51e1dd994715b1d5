/*
 * Registers File > Import Records... on Ctrl+I; IsImportCommand only asks whether any argument is
 * exactly --import.
 */
#include "import/feature.h"

#include "import/frmimport.h"
#include "shell/frmmain.h"

Feature ImportFeature() {
    return {
        .name = QStringLiteral("import"),
        .commands = {{"mnuFile", "mnuFileImport", "&Import Records...",
                      QKeySequence(Qt::CTRL | Qt::Key_I), 40, [](frmMain* m) { OpenImport(m); }}}};
}

bool IsImportCommand(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--import"));
}
