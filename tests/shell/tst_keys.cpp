// Who gets a key when a record window and the main window's menus both want it, and the
// names that screen readers read; offscreen, with the real windows.
#include "guifixture.h"
#include "profile/frmaddconfig.h"
#include "programfeatures.h"
#include "shell/frmmain.h"
#include "shell/keyrules.h"
#include "shell/modglobal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

// A main window with a crop row and a profile, so that every record window opens.
struct KeysFixture : MainFixture {
    KeysFixture() {
        addProfile();
        folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedNumber,Qty,Units,PlantDate) "
                    "VALUES ('C-1','Corn','SN-1',10,'Pounds','2026-04-01')");
    }
    // Opens a window by its object name; "frmProbe" is a window of this test with the text
    // fields no record window has yet.
    QWidget* open(const QString& name) {
        // Each name maps to one opening call, and an unknown name falls through to nullptr, which
        // every caller catches with QVERIFY.
        if (name == QLatin1String("frmAddCrop")) {
            return OpenAddCrop(&main);
        }
        if (name == QLatin1String("frmUpdateCrop")) {
            return OpenUpdateCrop(&main);
        }
        if (name == QLatin1String("frmUpdateConfig")) {
            return OpenUpdateConfig(&main);
        }
        if (name == QLatin1String("frmProbe")) {
            // The factory lambda builds the window only when OpenChild asks for it; the QTextEdit
            // gives an editable rich-text field (row "rich text") and the read-only QLineEdit
            // gives a text control that cannot be edited (row "read-only text").
            return main.OpenChild(name, [] {
                auto* w = new QWidget;
                auto* layout = new QVBoxLayout(w);
                auto* rich = new QTextEdit(w);
                rich->setObjectName(QStringLiteral("txtRich"));
                auto* fixed = new QLineEdit(w);
                fixed->setObjectName(QStringLiteral("txtReadOnly"));
                fixed->setReadOnly(true);
                layout->addWidget(rich);
                layout->addWidget(fixed);
                return w;
            });
        }
        return nullptr;
    }
};

// The widget that holds the focus; fails the test when none has it.
QWidget* focused() {
    // QTest::qFail reports the failure with this file and line, so the failing call site in the
    // output is this helper.
    QWidget* w = QApplication::focusWidget();
    if (!w) {
        QTest::qFail("no widget has the focus", __FILE__, __LINE__);
    }
    return w;
}

// Runs `press` and tells whether it opened the About window (closed again at once).
bool opensAbout(const std::function<void()>& press) {
    // A modal window opened by `press` runs its own event loop, so `press` does not return until
    // it closes; the timer still fires inside that loop, spots the window by its object name and
    // closes it, which lets `press` return.
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String("frmAbout")) {
            seen = true;
            modal->close();
        }
    });
    // It polls every 5 ms; the timer lives on this stack frame, so it stops when the function
    // returns.
    watch.start(5);
    press();
    // It waits 20 ms after `press` returns, about four more polls, to catch an About window that
    // opens only after the key press has been handled.
    QTest::qWait(20);
    return seen;
}

// It returns an empty string when the widget has no accessibility interface, so such a widget
// counts as unnamed in the checks below.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

// Each private slot is one test; a slot ending in _data only builds the rows that its partner
// reads with QFETCH.
class TestKeys : public QObject {
    Q_OBJECT

  private slots:
    void accessKeyPressesTheWindowsButton_data();
    void accessKeyPressesTheWindowsButton();
    void menuLettersStillOpenTheirMenus_data();
    void menuLettersStillOpenTheirMenus();
    void firstRunWindowTakesItsOwnLetters();
    void labelLetterFocusesItsBuddy();
    void editingKeysStayInTextFields_data();
    void editingKeysStayInTextFields();
    void menuKeysWorkOutsideTextFields_data();
    void menuKeysWorkOutsideTextFields();
    void everyControlHasAnAccessibleName();
};

void TestKeys::accessKeyPressesTheWindowsButton_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("box"); // the message box the button shows, if any
    QTest::addColumn<bool>("closes"); // the button closes the window
    QTest::addColumn<bool>("clears"); // the button empties txtBox(0)
    // On an empty Add Crop window, Alt+S runs Save, which only shows the missing-name box; Alt+C
    // empties the first box; Alt+X closes the window.
    QTest::newRow("Add Crop Alt+S")
        << "frmAddCrop" << int(Qt::Key_S) << "Crop Name / Type is missing! " << false << false;
    QTest::newRow("Add Crop Alt+C") << "frmAddCrop" << int(Qt::Key_C) << "" << false << true;
    QTest::newRow("Add Crop Alt+X") << "frmAddCrop" << int(Qt::Key_X) << "" << true << false;
    // U is also the Utilities menu's letter.
    QTest::newRow("Update Crop Alt+U")
        << "frmUpdateCrop" << int(Qt::Key_U) << "No record selected! " << false << false;
    QTest::newRow("Update Crop Alt+C") << "frmUpdateCrop" << int(Qt::Key_C) << "" << false << true;
    QTest::newRow("Update Crop Alt+X") << "frmUpdateCrop" << int(Qt::Key_X) << "" << true << false;
    // Here Alt+U both shows a box and closes the window, so this is the only row with a box where
    // `closes` is true.
    QTest::newRow("Update Profile Alt+U")
        << "frmUpdateConfig" << int(Qt::Key_U) << "Profile information updated! " << true << false;
    QTest::newRow("Update Profile Alt+C")
        << "frmUpdateConfig" << int(Qt::Key_C) << "" << false << true;
    QTest::newRow("Update Profile Alt+X")
        << "frmUpdateConfig" << int(Qt::Key_X) << "" << true << false;
}

void TestKeys::accessKeyPressesTheWindowsButton() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, box);
    QFETCH(bool, closes);
    QFETCH(bool, clears);
    KeysFixture f;
    QWidget* w = f.open(window);
    QVERIFY(w);
    FIND_CHILD(QLineEdit, first, w, QStringLiteral("txtBox(0)"));
    // Text is typed only when the row expects Clear, so an empty box afterwards proves that Clear
    // ran; other rows pass an empty string.
    typeInto(first, clears ? QStringLiteral("Beans") : QString());
    if (!box.isEmpty()) {
        // The answer is set before the key because the message box appears during the key press
        // itself.
        f.tk.answer(Answer::Ok);
    }
    // The key goes to whatever holds the focus, as a real key would, so the window's button and
    // the main menu bar compete for the same Alt+letter.
    QTest::keyClick(focused(), Qt::Key(key), Qt::AltModifier);
    // For Alt+U on an update window, an open popup here would mean the Utilities menu won over the
    // button.
    QVERIFY2(!QApplication::activePopupWidget(), "a menu opened instead");
    const auto shown = f.tk.takeShown();
    // The row must show exactly one box when `box` is set and none otherwise.
    QCOMPARE(shown.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(shown[0].text, box);
    }
    if (closes) {
        // The check retries because the window may be gone only after further events run.
        QTRY_VERIFY(!f.main.FindChild(window));
    } else {
        QVERIFY(f.main.FindChild(window));
    }
    if (clears) {
        QCOMPARE(first->text(), QString());
    }
}

void TestKeys::menuLettersStillOpenTheirMenus_data() {
    QTest::addColumn<QString>("window"); // the active child; empty: none
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("no child, Alt+U") << "" << int(Qt::Key_U) << "mnuUtilities";
    // X is no menu's letter, so with no child open Alt+X must neither open a popup nor show a box.
    QTest::newRow("no child, Alt+X is no menu's") << "" << int(Qt::Key_X) << "";
    QTest::newRow("Add Crop, Alt+U") << "frmAddCrop" << int(Qt::Key_U) << "mnuUtilities";
    QTest::newRow("Add Crop, Alt+F") << "frmAddCrop" << int(Qt::Key_F) << "mnuFile";
    QTest::newRow("Update Crop, Alt+P") << "frmUpdateCrop" << int(Qt::Key_P) << "mnuProfile";
    QTest::newRow("Update Profile, Alt+H") << "frmUpdateConfig" << int(Qt::Key_H) << "mnuHelp";
    // F10 opens the File menu with or without an active child window.
    QTest::newRow("Update Profile, F10") << "frmUpdateConfig" << int(Qt::Key_F10) << "mnuFile";
    QTest::newRow("no child, F10") << "" << int(Qt::Key_F10) << "mnuFile";
}

void TestKeys::menuLettersStillOpenTheirMenus() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, menu);
    KeysFixture f;
    if (!window.isEmpty()) {
        QVERIFY(f.open(window));
    }
    // Without a focus widget, as in the rows with no child, the key goes to the main window.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f.main;
    // F10 is sent bare and every letter with Alt.
    const auto modifiers = key == Qt::Key_F10 ? Qt::NoModifier : Qt::AltModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    if (menu.isEmpty()) {
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(f.tk.shown().isEmpty());
        return;
    }
    // The popup may appear only after more events, so the check retries before reading its object
    // name.
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
    // Closing the popup stops it from lingering into the next row.
    QApplication::activePopupWidget()->close();
}

void TestKeys::firstRunWindowTakesItsOwnLetters() {
    KeysFixture f;
    // The first-run window is a top-level dialog and not a child of the main window, so it must be
    // shown and made active before key clicks reach it.
    frmAddConfig dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    FIND_CHILD(QLineEdit, first, &dialog, QStringLiteral("txtBox(0)"));
    typeInto(first, "Ann");
    // H is also the Help menu's letter; the window's Help button opens the profile page.
    QTest::keyClick(focused(), Qt::Key_H, Qt::AltModifier);
    // One help page, and only that one, is recorded for Alt+H.
    QCOMPARE(f.tk.helpPages, QStringList{QStringLiteral("configure.htm")});
    // Alt+C must empty the "Ann" just typed, which is what makes the Save below report the missing
    // first name.
    QTest::keyClick(focused(), Qt::Key_C, Qt::AltModifier);
    QCOMPARE(first->text(), QString());
    f.tk.answer(Answer::Ok);
    QTest::keyClick(focused(), Qt::Key_S, Qt::AltModifier);
    const auto shown = f.tk.takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("First Name is missing! "));
    QVERIFY(!QApplication::activePopupWidget());
}

// A label's letter moves the focus into its field; two controls with one letter take the
// focus in turn and press nothing.
void TestKeys::labelLetterFocusesItsBuddy() {
    KeysFixture f;
    int pressed = 0;
    QWidget* w = f.main.OpenChild(QStringLiteral("frmLetters"), [&pressed] {
        auto* win = new QWidget;
        auto* layout = new QVBoxLayout(win);
        auto* name = new QLineEdit(win);
        name->setObjectName(QStringLiteral("txtName"));
        auto* label = new QLabel(QStringLiteral("&Name"), win);
        label->setBuddy(name);
        auto* other = new QLineEdit(win);
        other->setObjectName(QStringLiteral("txtOther"));
        // Both captions use G, and Qt treats a mnemonic that is shared by several widgets as
        // ambiguous: each press moves the focus to the next match instead of clicking it.
        auto* twinA = new QPushButton(QStringLiteral("&Go"), win);
        auto* twinB = new QPushButton(QStringLiteral("&Get"), win);
        QObject::connect(twinA, &QPushButton::clicked, [&pressed] { ++pressed; });
        QObject::connect(twinB, &QPushButton::clicked, [&pressed] { ++pressed; });
        // The label goes in first, ahead of its buddy, and every widget is given to the layout,
        // which makes it a child of `win`.
        for (QWidget* c : std::initializer_list<QWidget*>{label, name, other, twinA, twinB}) {
            layout->addWidget(c);
        }
        return win;
    });
    FIND_CHILD(QLineEdit, other, w, QStringLiteral("txtOther"));
    other->setFocus();
    // Alt+N is sent while another field holds the focus, so a move to txtName can only come from
    // the label's buddy.
    QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
    FIND_CHILD(QLineEdit, name, w, QStringLiteral("txtName"));
    QCOMPARE(QApplication::focusWidget(), name);
    // The list of push buttons is taken before the Alt+G presses, so focus moves can be matched
    // against it.
    const auto buttons = w->findChildren<QPushButton*>();
    QTest::keyClick(focused(), Qt::Key_G, Qt::AltModifier);
    QWidget* firstTwin = focused();
    QVERIFY(buttons.contains(firstTwin));
    // A second Alt+G must reach the other twin, which shows that the focus cycles.
    QTest::keyClick(focused(), Qt::Key_G, Qt::AltModifier);
    QVERIFY(buttons.contains(focused()) && focused() != firstTwin);
    // Zero clicks proves that neither ambiguous press activated a button.
    QCOMPARE(pressed, 0);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestKeys::editingKeysStayInTextFields_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::newRow("text box") << "frmAddCrop"
                              << "txtBox(0)";
    QTest::newRow("profile text box") << "frmUpdateConfig"
                                      << "txtBox(2)";
    QTest::newRow("editable combo box") << "frmAddCrop"
                                        << "cboBox(1)";
    QTest::newRow("date picker") << "frmAddCrop"
                                 << "datBox";
    QTest::newRow("notes") << "frmUpdateCrop"
                           << "txtBox(12)";
    QTest::newRow("rich text") << "frmProbe"
                               << "txtRich";
}

// Ctrl+A selects the field's text and Ctrl+X cuts it; neither About nor the end follows.
void TestKeys::editingKeysStayInTextFields() {
    QFETCH(QString, window);
    QFETCH(QString, field);
    KeysFixture f;
    QWidget* w = f.open(window);
    QVERIFY(w);
    FIND_CHILD(QWidget, target, w, field);
    // Only line edits and combo boxes are emptied first; the other kinds of field are left as they
    // opened.
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        line->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        combo->clearEditText();
    }
    target->setFocus();
    // The date picker gets no typing and cuts part of its own date; every other field gets "Plot
    // 7".
    QTest::keyClicks(focused(), field == "datBox" ? QString() : QStringLiteral("Plot 7"));
    // Emptying the clipboard means that anything found there later came from this Ctrl+X.
    QApplication::clipboard()->clear();
    // Ctrl+A runs inside opensAbout so that, should About open, it gets closed and the test can go
    // on.
    QVERIFY(!opensAbout([] { QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier); }));
    QTest::keyClick(focused(), Qt::Key_X, Qt::ControlModifier);
    // Outside text fields Ctrl+X ends the program (see menuKeysWorkOutsideTextFields), so the
    // request flag must stay unset here.
    QVERIFY2(!ShutDownRequested(), "Ctrl+X in a text field ended the program");
    QVERIFY(f.main.FindChild(window));
    // The whole text went to the clipboard (the date picker cuts one section at a time).
    QString left;
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        left = line->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        left = combo->currentText();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        left = plain->toPlainText();
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        left = rich->toPlainText();
    }
    // For the date row `left` stays empty and goes unchecked; only a non-empty clipboard is
    // required.
    if (field != "datBox") {
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Plot 7"));
        QCOMPARE(left, QString());
    } else {
        QVERIFY(!QApplication::clipboard()->text().isEmpty());
    }
}

// Each row names a control that takes no typing; the last row sends the keys to the bare main
// window.
void TestKeys::menuKeysWorkOutsideTextFields_data() {
    QTest::addColumn<QString>("window"); // empty: the main window with no child
    QTest::addColumn<QString>("control");
    QTest::newRow("record list") << "frmUpdateCrop"
                                 << "lvCrop";
    QTest::newRow("button") << "frmAddCrop"
                            << "cmdSave";
    QTest::newRow("option button") << "frmAddCrop"
                                   << "optBox(1)";
    QTest::newRow("read-only text") << "frmProbe"
                                    << "txtReadOnly";
    QTest::newRow("no child") << ""
                              << "";
}

// Ctrl+A shows About and Ctrl+X ends the program wherever no text can be edited.
void TestKeys::menuKeysWorkOutsideTextFields() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    KeysFixture f;
    QWidget* target = &f.main;
    if (!window.isEmpty()) {
        QWidget* w = f.open(window);
        QVERIFY(w);
        FIND_CHILD(QWidget, found, w, control);
        target = found;
        target->setFocus();
        // setFocus does nothing on a control that refuses focus, so this check keeps the keys from
        // quietly going elsewhere.
        QCOMPARE(QApplication::focusWidget(), target);
    }
    QVERIFY(opensAbout([target] { QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); }));
    f.main.activateWindow(); // the main window again, as after About on a desktop
    QVERIFY(QTest::qWaitForWindowActive(&f.main));
    // In the no-child row the focus widget is compared with itself; in the others the control must
    // still hold the focus after About.
    QCOMPARE(QApplication::focusWidget(), window.isEmpty() ? QApplication::focusWidget() : target);
    QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(ShutDownRequested());
    // The program must have asked to end exactly once, with code 0.
    QCOMPARE(f.tk.endedWith, QList<int>{0});
    // The request is reset because other tests read it through ShutDownRequested.
    ClearShutDownRequest();
}

// Every control a person reaches by keys has a name to read out: an entry field its caption,
// a button its text without the '&', a list its window's heading.
void TestKeys::everyControlHasAnAccessibleName() {
    KeysFixture f;
    QList<QWidget*> windows;
    for (const char* name : {"frmAddCrop", "frmUpdateCrop", "frmUpdateConfig"}) {
        QWidget* w = f.open(QString::fromLatin1(name));
        QVERIFY(w);
        windows << w;
    }
    // The first-run window is never shown; the names are read from its widgets as built.
    frmAddConfig firstRun;
    windows << &firstRun;
    for (QWidget* w : std::as_const(windows)) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // A caption of "&Save", for example, must give the accessible name "Save".
            QCOMPARE(accessibleName(b), b->text().remove('&'));
        }
        for (QAbstractItemView* list : w->findChildren<QAbstractItemView*>()) {
            if (list->parentWidget() &&
                list->parentWidget()->inherits("QComboBoxPrivateContainer")) {
                continue; // a combo box's drop-down, named by the box
            }
            // Each list must carry the text of its window's lblHeader label as its name.
            QCOMPARE(accessibleName(list), w->findChild<QLabel*>("lblHeader")->text());
        }
        for (QWidget* field : w->findChildren<QWidget*>()) {
            // Only these four kinds count as entry fields, so a QTextEdit is not checked here.
            const bool entry = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                               qobject_cast<QDateEdit*>(field) ||
                               qobject_cast<QPlainTextEdit*>(field);
            // The line edits inside a combo box or a date picker are named by their owner.
            if (!entry || qobject_cast<QComboBox*>(field->parentWidget()) ||
                qobject_cast<QDateEdit*>(field->parentWidget())) {
                continue;
            }
            // The failure message gives the window's and the field's object names so that the
            // unnamed control can be found.
            QVERIFY2(!accessibleName(field).isEmpty(),
                     qPrintable(w->objectName() + " " + field->objectName()));
        }
    }
}

// QTEST_MAIN makes the application object and runs every private slot; the moc include is needed
// because TestKeys declares Q_OBJECT in a .cpp file.
QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
