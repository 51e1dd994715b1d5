/*
 * Prepares and tears down the program's shared state around GUI tests, and supplies helpers that
 * act on widgets as a user would. The constructor points the program at the temporary folder and
 * resets the shared recordset, data report and plow. The destructor waits for the automatic
 * backup, deletes the main window and then every top-level widget, releases the same shared
 * objects, and fails the test if scripted answers went unused.
 */
#include "guifixture.h"

#include "backup/backups.h"
#include "profile/frmaddconfig.h"
#include "programfeatures.h"
#include "shell/feature.h"
#include "shell/frmmain.h"
#include "shell/listview.h"
#include "shell/modglobal.h"
#include "shell/textbox.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

GuiFixture::GuiFixture() {
    // The program's own features, so that the main window and start-up are the program's.
    SetFeatures(ProgramFeatures());
    // folder and tk are members, so both already exist when this body runs.
    app::SetAppFolder(folder.path());
    app::strOwnerName.clear();
    CloseSharedRecordset();
    ReleaseDataReport();
    NewSharedPlow();
}

GuiFixture::~GuiFixture() {
    // A daily copy started by start-up must not outlive the temporary folder it writes to.
    backup::WaitForAutoBackup();
    if (frmMain* main = MainWindow()) {
        SetMainWindow(nullptr);
        delete main;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->deleteLater();
    }
    // deleteLater only posts events; delivering the DeferredDelete events here destroys the
    // widgets now, before the shared objects are released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseSharedRecordset();
    ReleaseDataReport();
    ReleaseSharedPlow();
    // Override cursors stack, so each one left set is popped until none remains.
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
    if (tk.pendingAnswers() != 0) {
        QTest::qFail("scripted answers left over", __FILE__, __LINE__);
    }
}

MainFixture::MainFixture() {
    main.resize(1500, 1000);
    main.show();
    QApplication::setActiveWindow(&main);
    if (!QTest::qWaitForWindowActive(&main)) {
        QTest::qFail("main window not active", __FILE__, __LINE__);
    }
}

void GuiFixture::addProfile(const QString& fullName) {
    folder.exec("INSERT INTO tblConfig (FName,LName,Add1,City,State,Zip,Country,FullName) VALUES "
                "('Ann','Grower','1 Road','Town','ON','K1A','CANADA',?)",
                {fullName});
}

void typeInto(QWidget* widget, const QString& text, bool enter) {
    widget->setFocus();
    QTest::keyClicks(widget, text);
    if (enter) {
        QTest::keyClick(widget, Qt::Key_Return);
    }
}

void OnFirstRun(const std::function<void(frmAddConfig*)>& fill) {
    // A zero-delay timer runs the check only once an event loop turns, which is when start-up is
    // waiting on the window rather than now.
    QTimer::singleShot(0, [fill] {
        frmAddConfig* window = frmAddConfig::Instance();
        if (!window) {
            QTest::qFail("start-up showed no first-run window", __FILE__, __LINE__);
            return;
        }
        fill(window);
        if (window->isVisible()) {
            QTest::qFail("the first-run window is still up", __FILE__, __LINE__);
            window->hide();
        }
    });
}

void clearAndType(QWidget* w, const QString& text) {
    // Only these three types are emptied; any other widget keeps its text and gets `text` typed
    // after it.
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->clearEditText();
    } else if (auto* notes = qobject_cast<NotesBox*>(w)) {
        notes->clear();
    }
    QTest::keyClicks(w, text);
}

QLabel* captionOf(QWidget* window, QWidget* field) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // The first label found with this buddy wins.
        if (label->buddy() == field) {
            return label;
        }
    }
    return nullptr;
}

void takeRow(ListView* list, int row) {
    list->setFocus();
    list->setCurrentIndex(list->Model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
}
