// The command-line import in a process of its own, for the test that kills it half-way:
//   importhelper FOLDER URL KIND FILE     (URL "-" for the file in FOLDER)
// runs "plotkeep --import KIND FILE" against that folder's database and exits with its
// status; progress ("stored N") goes to standard error as the program prints it.
#include "import/importcommand.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 5) {
        std::fputs("usage: importhelper FOLDER URL KIND FILE\n", stderr);
        return 2;
    }
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    app::SetAppFolder(QString::fromLocal8Bit(argv[1]));
    QStringList arguments{QStringLiteral("plotkeep"), QStringLiteral("--import"),
                          QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])};
    if (qstrcmp(argv[2], "-") != 0) {
        arguments << QStringLiteral("--database") << QString::fromLocal8Bit(argv[2]);
    }
    const int code = RunImportCommand(arguments);
    ReleaseSharedPlow();
    return code;
}
