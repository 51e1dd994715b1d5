// Two copies of the program saving crops into one file at the same time, each through the
// real Add Crop window: how many saves were refused, and whether every save is stored once
// under a key of its own. Run without arguments; it starts its two copies itself.
#include "crops/frmaddcrop.h"
#include "programfeatures.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Answers every question Yes and counts the boxes that are not the another-crop question.
class DrillToolkit : public QtToolkit {
  public:
    // Every box other than the saved-and-another-crop one adds to other, and those that begin with
    // the not-saved text add to refused as well, so main prints other minus refused as the
    // remaining boxes; answering Yes keeps the Add Crop window taking the next crop.
    Answer MsgBox(const QString& text, Buttons, Icon, const QString&, Answer) override {
        if (!text.startsWith(QLatin1String("Crop record saved! "))) {
            ++other;
            if (text.startsWith(QLatin1String("Crop record was not saved! "))) {
                ++refused;
            }
        }
        return Answer::Yes;
    }
    int refused = 0;
    int other = 0;
};

// Runs in a child process started by main; prints "refused other" as one line on stdout, which the
// parent splits on the space.
int RunCopy(const QString& folder, const QString& name, int saves) {
    DrillToolkit toolkit;
    SetToolkit(&toolkit);
    ToolkitPrompt prompt;
    sowery::SetPrompt(&prompt);
    app::SetAppFolder(folder);
    frmMain main;
    // The one Add Crop window is refilled and saved on each pass of the loop below.
    auto* w = qobject_cast<frmAddCrop*>(OpenAddCrop(&main));
    for (int i = 0; i < saves; ++i) {
        // Names run "first 0" to "first N-1" and "second 0" onwards, so if every save is stored,
        // distinct names equal 2 * saves.
        w->txtBox(0)->setText(QStringLiteral("%1 %2").arg(name).arg(i));
        w->txtBox(1)->setText(QStringLiteral("SN"));
        w->txtBox(2)->setText(QStringLiteral("1"));
        w->cmdSave()->click();
    }
    std::printf("%d %d\n", toolkit.refused, toolkit.other);
    ReleaseSharedPlow();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Child mode: exactly four arguments after the program, the first being "copy".
    if (argc == 5 && QByteArray(argv[1]) == "copy") {
        return RunCopy(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]).toInt());
    }
    // Each copy saves 3000 crops unless a count is given.
    const int saves = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000;
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    QElapsedTimer timer;
    timer.start();
    // Both copies are started before either is waited on, so their saves overlap on the one file.
    QProcess copies[2];
    for (int c = 0; c < 2; ++c) {
        copies[c].start(QCoreApplication::applicationFilePath(),
                        {"copy", dir.path(), c == 0 ? "first" : "second", QString::number(saves)});
    }
    int refused = 0, other = 0;
    for (QProcess& copy : copies) {
        copy.waitForFinished(-1);
        const QList<QByteArray> counts = copy.readAllStandardOutput().trimmed().split(' ');
        // value() yields an empty field for a missing entry, so a copy that printed nothing adds
        // zero to both counts.
        refused += counts.value(0).toInt();
        other += counts.value(1).toInt();
    }
    const double seconds = timer.elapsed() / 1000.0;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Returns the first column of the first result row; each query passed in is a single COUNT.
    auto count = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    std::printf("saves asked                      %d (two copies of %d)\n", 2 * saves, saves);
    std::printf("rows stored                      %d\n", count("SELECT COUNT(*) FROM tblCrops"));
    std::printf("distinct keys / distinct names   %d / %d\n",
                count("SELECT COUNT(DISTINCT CropID) FROM tblCrops"),
                count("SELECT COUNT(DISTINCT CropName) FROM tblCrops"));
    // refused is part of other, so other - refused is the boxes that were neither saved nor
    // refused.
    std::printf("\"not saved\" boxes              %d (other boxes %d)\n", refused, other - refused);
    std::printf("wall time                        %.1f s\n", seconds);
    sqlite3_close(db);
    return 0;
}
