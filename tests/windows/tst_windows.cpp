// What every record window shares as a person sees it: captions beside their fields and
// not cut off, buttons readable, the window on a small screen, the pointer back to normal
// after opening, an update window starting at its list.
#include "guifixture.h"
#include "profile/frmaddconfig.h"
#include "programfeatures.h"
#include "shell/frmmain.h"
#include "shell/listview.h"
#include "shell/modglobal.h"
#include "shell/recordform.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>

namespace {

using Opener = QWidget* (*)(frmMain*);

struct WindowFixture : MainFixture {
    WindowFixture() {
        addProfile();
        folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedNumber,Qty) VALUES "
                    "('C-1','Corn','SN',3)");
        folder.exec("INSERT INTO tblEquip (EquipID,EquipType,EquipName) VALUES "
                    "('E-1','Vehicle','Truck')");
        folder.exec("INSERT INTO tblVendors (VendorID,Supplier) VALUES ('S-1','Acme')");
    }
};

Opener opener(const QString& name) {
    if (name == "frmAddCrop")
        return OpenAddCrop;
    if (name == "frmUpdateCrop")
        return OpenUpdateCrop;
    if (name == "frmAddEquip")
        return OpenAddEquip;
    if (name == "frmUpdateEquip")
        return OpenUpdateEquip;
    if (name == "frmAddVendor")
        return OpenAddVendor;
    if (name == "frmUpdateVendor")
        return OpenUpdateVendor;
    if (name == "frmUpdateConfig")
        return OpenUpdateConfig;
    return nullptr;
}

QRect inWindow(QWidget* w, QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT

  private slots:
    void windows_data();
    void layout_data() { windows_data(); }
    void layout();
    void opensReady_data() { windows_data(); }
    void opensReady();
};

void TestWindows::windows_data() {
    QTest::addColumn<QString>("window");
    for (const char* name :
         {"frmAddCrop", "frmUpdateCrop", "frmAddEquip", "frmUpdateEquip", "frmAddVendor",
          "frmUpdateVendor", "frmUpdateConfig", "frmAddConfig"}) {
        QTest::newRow(name) << name;
    }
}

// Every caption sits left of its field on the same line (a notes box's above it), shows
// its whole text, and every button its whole caption; the window fits a 1280 x 800 screen.
void TestWindows::layout() {
    QFETCH(QString, window);
    WindowFixture f;
    std::unique_ptr<frmAddConfig> first;
    QWidget* w = nullptr;
    if (window == "frmAddConfig") {
        first = std::make_unique<frmAddConfig>();
        first->show();
        w = first.get();
    } else {
        w = opener(window)(&f.main);
    }
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
    QVERIFY2(frame->width() <= 1280 && frame->height() <= 800,
             qPrintable(QStringLiteral("%1 x %2").arg(frame->width()).arg(frame->height())));
    int captions = 0;
    for (QLabel* label : w->findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        if (!field) {
            continue;
        }
        ++captions;
        const QRect l = inWindow(label, w);
        const QRect r = inWindow(field, w);
        const QString where = field->objectName();
        QVERIFY2(label->isVisible() && field->isVisible(), qPrintable(where));
        QVERIFY2(!l.intersects(r), qPrintable(where + " caption overlaps its field"));
        if (qobject_cast<NotesBox*>(field)) {
            QVERIFY2(l.bottom() <= r.top(), qPrintable(where + " caption not above"));
        } else {
            QVERIFY2(l.right() <= r.left(), qPrintable(where + " caption not left of it"));
            QVERIFY2(l.center().y() >= r.top() && l.center().y() <= r.bottom(),
                     qPrintable(where + " caption not on its line"));
        }
        QVERIFY2(label->width() >= label->sizeHint().width(),
                 qPrintable(where + " caption cut off"));
        QVERIFY2(r.right() < w->width() && r.bottom() < w->height(),
                 qPrintable(where + " outside the window"));
    }
    QVERIFY(captions >= 9);
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
        if (button->isVisible()) {
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(button->objectName() + " caption cut off"));
        }
    }
}

// After opening, the pointer is the normal one; an update window has the focus on its
// list, with a row highlighted, so that Enter takes it at once.
void TestWindows::opensReady() {
    QFETCH(QString, window);
    if (window == "frmAddConfig") {
        QSKIP("the first-run window opens through start-up");
    }
    WindowFixture f;
    auto* w = qobject_cast<RecordForm*>(opener(window)(&f.main));
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->cursor().shape() != Qt::WaitCursor);
    QVERIFY(f.main.cursor().shape() != Qt::WaitCursor);
    ListView* list = w->RecordList();
    if (!list) {
        return;
    }
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    QCOMPARE(list->SelectedRow(), 0);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!w->lblID()->text().isEmpty());
    QCOMPARE(w->lblID()->text(), list->Key(0));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
