// Finding rows by typing in the Update Crop list on a large crop table: milliseconds per
// typed character, until the list shows the rows found.
#include "benchdata.h"
#include "crops/frmupdatecrop.h"
#include "programfeatures.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

void press(QWidget* widget, Qt::Key key, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
    // The view lays its rows out and paints them.
    QApplication::processEvents();
}

// Resident memory of this process now, in MiB.
double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// Types `text` one character at a time; prints the slowest and the mean per character.
void typeAndReport(ListView* list, const char* label, const QString& text) {
    double slowest = 0, total = 0;
    for (const QChar c : text) {
        const double ms = BestMs(1, [&] { press(list, Qt::Key_unknown, QString(c)); });
        slowest = std::max(slowest, ms);
        total += ms;
    }
    std::printf("%-34s %6.1f ms slowest, %6.1f ms mean per character, %d rows shown\n", label,
                slowest, total / text.size(), list->Count());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int crops = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QtToolkit toolkit;
    SetToolkit(&toolkit);
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillCrops(path, crops);
    app::SetAppFolder(dir.path());

    const double before = residentMiB();
    frmMain main;
    main.resize(1400, 900);
    main.show();
    auto* window = qobject_cast<frmUpdateCrop*>(OpenUpdateCrop(&main));
    QApplication::processEvents();
    ListView* list = window->lvCrop();
    list->setFocus();
    std::printf("crops in list                      %d\n", list->Count());
    std::printf("%-34s %6.1f MiB (window and filled list)\n", "memory taken by opening",
                residentMiB() - before);

    // The first character also folds every row's text once, for all later finds.
    typeAndReport(list, "typing \"number 976\"", QStringLiteral("number 976"));
    std::printf("%-34s %6.1f MiB\n", "memory taken after the first find", residentMiB() - before);
    double back = BestMs(1, [&] { press(list, Qt::Key_Escape); });
    std::printf("%-34s %6.1f ms, %d rows shown\n", "Escape, every row again", back, list->Count());
    // Nothing matches: every cell of every row is looked at.
    typeAndReport(list, "typing \"zq\" (no row holds it)", QStringLiteral("zq"));
    press(list, Qt::Key_Escape);
    // Each character narrows the rows; Backspace widens them again.
    typeAndReport(list, "typing \"2019\" (a planting year)", QStringLiteral("2019"));
    back = BestMs(1, [&] { press(list, Qt::Key_Backspace); });
    std::printf("%-34s %6.1f ms, %d rows shown\n", "Backspace", back, list->Count());
    press(list, Qt::Key_Escape);
    // The model alone, without the view's layout and painting.
    const double model = BestMs(1, [&] { list->Model()->setFilter(QStringLiteral("n")); });
    list->Model()->setFilter(QString());
    std::printf("%-34s %6.1f ms\n", "  of which the rows found for \"n\"", model);
    // The sort on the whole list.
    for (int position : {1, 2, 6, 11}) {
        const double ms = BestMs(1, [&] {
            emit list->ColumnClick(position);
            QApplication::processEvents();
        });
        std::printf("header click sort, column %-8d %6.1f ms\n", position, ms);
    }
    ReleaseSharedPlow();
    return 0;
}
