#include "guifixture.h"

#include "frmaddconfig.h"
#include "frmmain.h"
#include "modglobal.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

GuiFixture::GuiFixture() {
    app::SetAppFolder(folder.path());
    app::strOwnerName.clear();
    CloseSharedRecordset();
    NewSharedPlow();
}

GuiFixture::~GuiFixture() {
    if (frmMain* main = MainWindow()) {
        SetMainWindow(nullptr);
        delete main;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseSharedRecordset();
    ReleaseSharedPlow();
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
    if (tk.pendingAnswers() != 0) {
        QTest::qFail("scripted answers left over", __FILE__, __LINE__);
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
