// Time from process start to the main window shown, through the real start-up, with the
// splash's one-second pauses taken out (its clock moves a second per reading).
#include "plow.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

// Each Now() returns one second after the previous value, starting from the real time on the first
// call. The first call gives real time plus 1 s, the second plus 2 s, and so on, whatever time has
// really passed.
class FastClockToolkit : public QtToolkit {
  public:
    QDateTime Now() override {
        if (!clock_.isValid()) {
            clock_ = QDateTime::currentDateTime();
        }
        clock_ = clock_.addSecs(1);
        return clock_;
    }

  private:
    QDateTime clock_;
};

// Milliseconds since the kernel started this process.
double sinceProcessStart() {
    // Field 21, counting from 0, is the process start time in clock ticks since boot. Dividing it
    // by sysconf(_SC_CLK_TCK) gives seconds, and subtracting that from uptime's first field gives
    // the elapsed time. For example, 500 ticks at 100 Hz is 5 s; with an uptime of 5.25 that gives
    // 250 ms.
    QFile stat("/proc/self/stat");
    stat.open(QIODevice::ReadOnly);
    const QList<QByteArray> fields = stat.readAll().split(' ');
    const double startTicks = fields.value(21).toDouble();
    QFile uptime("/proc/uptime");
    uptime.open(QIODevice::ReadOnly);
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / sysconf(_SC_CLK_TCK)) * 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    // Falls back to offscreen only when neither a display nor a platform is set, so on a desktop
    // the window really shows.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    FastClockToolkit toolkit;
    SetToolkit(&toolkit);
    ToolkitPrompt prompt;
    sowery::SetPrompt(&prompt);
    QTemporaryDir dir;
    sowery::CreateDatabase(dir.path() + "/toolshed/harvo.mgr");
    QDir().mkpath(dir.path() + "/bin");
    app::SetAppFolder(dir.path());
    {
        // The scope destroys this Plow before StartUp runs.
        sowery::Plow plow;
        plow.AddConfig(
            {"Ann", "Grower", "1 Road", "", "Town", "ON", "K1A", "CANADA", "", "Ann Grower"});
    }
    if (!StartUp()) {
        return 1;
    }
    QApplication::processEvents();
    // Counts as shown only if StartUp left a main window and that window is visible after pending
    // events run.
    const bool shown = MainWindow() && MainWindow()->isVisible();
    std::printf("main window shown: %s\n", shown ? "yes" : "no");
    std::printf("from main() entry       %8.1f ms\n", sinceMain.nsecsElapsed() / 1e6);
    std::printf("from process start      %8.1f ms (10 ms resolution)\n", sinceProcessStart());
    delete MainWindow();
    ReleaseSharedPlow();
    return 0;
}
