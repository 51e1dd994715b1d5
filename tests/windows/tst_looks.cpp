// How every window reads and is worked by keys: its texts readable on a dark desktop as on
// a light one, Enter on a focused button pressing it, and names that a screen reader can
// tell apart.
#include "backup/frmrestore.h"
#include "darkpalette.h"
#include "guifixture.h"
#include "profile/frmaddconfig.h"
#include "programfeatures.h"
#include "removal/frmremoval.h"
#include "shell/colours.h"
#include "shell/frmabout.h"
#include "shell/frmconnecting.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/helpwindow.h"
#include "shell/listview.h"
#include "shell/modglobal.h"
#include "shell/recordform.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// WCAG relative luminance and contrast ratio.
double Luminance(const QColor& c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What is drawn behind a widget that paints no background of its own: the nearest ancestor
// that does, in its background role (a window always paints its own).
QColor Behind(const QWidget* w, QPalette::ColorGroup group) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->autoFillBackground() || p->isWindow()) {
            return p->palette().color(group, p->backgroundRole());
        }
    }
    return w->palette().color(group, QPalette::Window);
}

// One text colour a widget draws with, and the colour under it.
struct Ink {
    QColor text;
    QColor ground;
};

// The inks of the kinds of widget that show text; none for the others.
QList<Ink> Inks(const QWidget* w, QPalette::ColorGroup g) {
    const QPalette& p = w->palette();
    const auto own = [&](QPalette::ColorRole text, QPalette::ColorRole ground) {
        return Ink{p.color(g, text), p.color(g, ground)};
    };
    const auto onParent = [&](QPalette::ColorRole text) {
        return Ink{p.color(g, text),
                   w->autoFillBackground() ? p.color(g, w->backgroundRole()) : Behind(w, g)};
    };
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const QHeaderView*>(w)) {
        return {own(QPalette::ButtonText, QPalette::Button)};
    }
    if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QTextEdit*>(w)) {
        return {own(QPalette::Text, QPalette::Base)};
    }
    if (qobject_cast<const QLineEdit*>(w)) {
        // The line edit of a combo box or date picker is its owner's text.
        if (qobject_cast<const QComboBox*>(parent) ||
            qobject_cast<const QAbstractSpinBox*>(parent)) {
            return {};
        }
        return {own(QPalette::Text, QPalette::Base)};
    }
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        return {combo->isEditable() ? own(QPalette::Text, QPalette::Base)
                                    : own(QPalette::ButtonText, QPalette::Button)};
    }
    if (qobject_cast<const QAbstractSpinBox*>(w)) {
        return {own(QPalette::Text, QPalette::Base)};
    }
    if (auto* push = qobject_cast<const QPushButton*>(w)) {
        return {push->isFlat() ? onParent(QPalette::ButtonText)
                               : own(QPalette::ButtonText, QPalette::Button)};
    }
    if (auto* tool = qobject_cast<const QToolButton*>(w)) {
        return {tool->autoRaise() ? onParent(QPalette::ButtonText)
                                  : own(QPalette::ButtonText, QPalette::Button)};
    }
    if (qobject_cast<const QAbstractButton*>(w)) { // option buttons and check boxes
        return {onParent(w->foregroundRole())};
    }
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() && !label->frameShape()) {
            return {}; // a picture
        }
        return {onParent(w->foregroundRole())};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        return box->title().isEmpty() ? QList<Ink>{} : QList<Ink>{onParent(QPalette::WindowText)};
    }
    return {};
}

// Every text of `window` below 4.5:1 against what is under it, named by object name.
QStringList Unreadable(QWidget* window) {
    QStringList found;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : std::as_const(widgets)) {
        // Disabled controls are exempt, as WCAG has it; hidden ones show nothing.
        if (!w->isVisibleTo(window) || !w->isEnabled()) {
            continue;
        }
        w->ensurePolished();
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            for (const Ink& ink : Inks(w, g)) {
                const double ratio = Contrast(ink.text, ink.ground);
                if (ratio < 4.5) {
                    found << QStringLiteral("%1/%2 (%3): %4 on %5 is %6:1")
                                 .arg(window->objectName(), w->objectName(),
                                      QString::fromLatin1(w->metaObject()->className()),
                                      ink.text.name(), ink.ground.name())
                                 .arg(ratio, 0, 'f', 2);
                }
            }
        }
    }
    found.removeDuplicates();
    return found;
}

QString AccessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : w->accessibleName();
}

// Controls of `window` that the keyboard reaches and that share an accessible name with
// another, or have none.
QStringList Indistinct(QWidget* window) {
    QStringList found;
    QMultiHash<QString, QString> byName;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QWidget* parent = w->parentWidget();
        // A dialog of its own, a hidden or unreachable control, or the inner part of a combo
        // box or date picker (named by its owner) is not this window's control.
        if (w->window() != window->window() || !w->isVisibleTo(window) ||
            !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QComboBox*>(parent) ||
            qobject_cast<const QAbstractSpinBox*>(parent) ||
            (qobject_cast<const QAbstractScrollArea*>(parent) &&
             static_cast<const QAbstractScrollArea*>(parent)->viewport() == w)) {
            continue;
        }
        const QString name = AccessibleName(w);
        if (name.trimmed().isEmpty()) {
            found << window->objectName() + "/" + w->objectName() + " has no name";
        }
        byName.insert(name, w->objectName());
    }
    for (const QString& name : byName.uniqueKeys()) {
        if (!name.isEmpty() && byName.count(name) > 1) {
            QStringList names = byName.values(name);
            names.sort();
            found << QStringLiteral("%1: \"%2\" names %3")
                         .arg(window->objectName(), name, names.join(", "));
        }
    }
    return found;
}

// A main window over records of every kind, so that every command opens its window.
struct LooksFixture : MainFixture {
    LooksFixture() {
        addProfile();
        folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedNumber,Qty,Units,PlantDate,"
                    "SeedCost,Labor,Yield,YieldUnit) VALUES "
                    "('C-1','Corn','SN',3,'Pounds','2026-04-01',40,20,30,'Bushels')");
        folder.exec("INSERT INTO tblEquip (EquipID,EquipType,EquipName,BuyDate,Cost) VALUES "
                    "('E-1','Vehicle','Truck','2025-05-01',900)");
        folder.exec("INSERT INTO tblVendors (VendorID,Supplier) VALUES ('S-1','Acme')");
    }
};

// Commands whose windows are opened directly below, or that open no window.
bool OpensNoWindowOfItsOwn(const QString& command) {
    static const QStringList skipped{
        "mnuFileExit",        // ends the program
        "mnuHelpHelp",        // the help viewer, opened directly
        "mnuHelpAbout",       // modal, opened directly
        "mnuUtilitiesBackUp", // message boxes only
        "mnuUtilitiesRestore" // modal, opened directly
    };
    return skipped.contains(command) || command.startsWith(QLatin1String("mnuWindows"));
}

// Every window of the program, each handed to `look` while it is on screen: the main
// window, the windows of every menu command (a modal one as it waits, then closed), a
// report's chart, and the windows that start-up and the Help menu show.
void EveryWindow(LooksFixture& f, const std::function<void(QWidget*)>& look) {
    look(&f.main);
    QList<QAction*> commands;
    for (QMenu* menu : f.main.findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (!action->objectName().isEmpty() && !action->menu() &&
                !OpensNoWindowOfItsOwn(action->objectName())) {
                commands << action;
            }
        }
    }
    QTimer modal;
    modal.setInterval(20);
    QObject::connect(&modal, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            look(m);
            m->close();
        }
    });
    QSet<QWidget*> seen;
    for (QAction* command : std::as_const(commands)) {
        modal.start();
        command->trigger();
        modal.stop();
        QList<QWidget*> opened;
        for (QMdiSubWindow* sub : f.main.Area()->subWindowList()) {
            opened << sub->widget();
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != &f.main) {
                opened << top;
            }
        }
        for (QWidget* w : std::as_const(opened)) {
            if (!seen.contains(w)) {
                seen.insert(w);
                QVERIFY(QTest::qWaitForWindowExposed(w->window()));
                look(w);
            }
        }
        // A report's chart opens from its preview.
        for (QWidget* w : std::as_const(opened)) {
            if (auto* chart = w->findChild<QPushButton*>(QStringLiteral("cmdChart"))) {
                chart->click();
                if (QWidget* c = f.main.FindChild(QStringLiteral("frmCostChart"))) {
                    if (!seen.contains(c)) {
                        seen.insert(c);
                        look(c);
                    }
                }
            }
        }
    }
    QVERIFY2(seen.size() >= 9, qPrintable(QString::number(seen.size())));

    frmAddConfig first;
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    look(&first);
    first.hide();
    frmAbout about(&f.main);
    about.show();
    look(&about);
    about.hide();
    frmSplash splash;
    splash.lblOwner->setText(QStringLiteral("Ann Grower"));
    splash.lblVersion->setText(app::VersionCaption(QStringLiteral(".1")));
    splash.prgBar->setVisible(true);
    splash.show();
    look(&splash);
    splash.hide();
    frmConnecting connecting(ServerOf(QStringLiteral("postgresql://grower@farmserver/tillora")));
    connecting.show();
    look(&connecting);
    connecting.hide();
    frmRestore restore(&f.main);
    restore.show();
    look(&restore);
    restore.hide();
    HelpWindow* help = HelpWindow::ShowPage(QStringLiteral("configure.htm"));
    if (help) {
        look(help);
        help->close();
    }
}

// Puts the application palette back when a test ends, however it ends.
struct AppPalette {
    explicit AppPalette(const QPalette& palette) : saved(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~AppPalette() { QApplication::setPalette(saved); }
    QPalette saved;
};

// What Enter on a button should have done.
enum Effect { Box, Empties, Closes, Help, Site };

} // namespace

class TestLooks : public QObject {
    Q_OBJECT

  private slots:
    void readable_data();
    void readable();
    void fixedColoursKeepTheirLook();
    void fixedColourButtons();
    void fixedColourPopups();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void namesTellControlsApart();
    void namesThatSayWhichOne();
};

void TestLooks::readable_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("desktop's own palette") << false;
    QTest::newRow("dark desktop") << true;
}

// Under a light or a dark desktop scheme, every label, field, list and button text of every
// window stands out 4.5:1 from what is drawn under it.
void TestLooks::readable() {
    QFETCH(bool, dark);
    AppPalette palette(dark ? DarkDesktopPalette() : QApplication::style()->standardPalette());
    LooksFixture f;
    QStringList unreadable;
    int windows = 0;
    EveryWindow(f, [&](QWidget* w) {
        ++windows;
        unreadable += Unreadable(w);
    });
    QVERIFY(windows >= 15);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join("\n")));
}

// The windows whose colours are fixed show them on a dark desktop too, while the main
// window follows the desktop.
void TestLooks::fixedColoursKeepTheirLook() {
    AppPalette palette(DarkDesktopPalette());
    LooksFixture f;
    const QColor dark = DarkDesktopPalette().color(QPalette::Window);
    const auto background = [](QWidget* w) { return w->palette().color(QPalette::Window); };
    auto* removal = qobject_cast<frmRemoval*>(OpenRemoval(&f.main));
    QVERIFY(removal);
    QCOMPARE(background(removal), QColor(Qt::white));
    FIND_CHILD(QLabel, key, removal, QStringLiteral("lblData(0)"));
    takeRow(removal->List(0), 0);
    QCOMPARE(key->text(), QStringLiteral("C-1"));
    QCOMPARE(key->palette().color(key->foregroundRole()), QColor(Qt::black));
    auto* crop = qobject_cast<RecordForm*>(OpenAddCrop(&f.main));
    QVERIFY(crop);
    QCOMPARE(background(crop), QColor(Qt::white));
    QCOMPARE(crop->txtBox(0)->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(crop->optBox(1)->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The selection is the window's own too (a desktop's selection colours are its own
    // business in the windows that follow it).
    const QPalette& list = removal->List(0)->palette();
    QVERIFY(Contrast(list.color(QPalette::HighlightedText), list.color(QPalette::Highlight)) >=
            4.5);
    frmAbout about(&f.main);
    QCOMPARE(background(&about), QColor(224, 224, 224));
    frmSplash splash;
    QCOMPARE(background(&splash), QColor(0, 128, 0));
    QCOMPARE(background(&f.main), dark);
}

// On a dark desktop, every button of a window whose colours are fixed is drawn in the
// window's light button colours, not as a dark desktop button inside a white window.
void TestLooks::fixedColourButtons() {
    AppPalette palette(DarkDesktopPalette());
    LooksFixture f;
    const QPalette fixed = FixedPalette(Qt::white);
    QStringList wrong;
    int windows = 0;
    int buttons = 0;
    EveryWindow(f, [&](QWidget* w) {
        if (!qobject_cast<RecordForm*>(w) && !qobject_cast<frmAbout*>(w) &&
            !qobject_cast<frmSplash*>(w)) {
            return;
        }
        ++windows;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            b->ensurePolished();
            ++buttons;
            for (const QPalette::ColorGroup g :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                for (const QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText}) {
                    const QColor colour = b->palette().color(g, role);
                    if (colour != fixed.color(g, role)) {
                        wrong << QStringLiteral("%1/%2: group %3 role %4 is %5")
                                     .arg(w->objectName(), b->objectName())
                                     .arg(int(g))
                                     .arg(int(role))
                                     .arg(colour.name());
                    }
                }
            }
        }
    });
    // The record windows, Remove Records, About and the splash.
    QVERIFY2(windows >= 9, qPrintable(QString::number(windows)));
    QVERIFY(buttons >= 30);
    wrong.removeDuplicates();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
}

// The lists that drop down from a fixed-colour window, a drop-down's items and a date's
// calendar, are in the window's light colours too, and readable.
void TestLooks::fixedColourPopups() {
    AppPalette palette(DarkDesktopPalette());
    LooksFixture f;
    const QPalette fixed = FixedPalette(Qt::white);
    QStringList wrong;
    int popups = 0;
    EveryWindow(f, [&](QWidget* w) {
        if (!qobject_cast<RecordForm*>(w)) {
            return;
        }
        QList<QWidget*> lists;
        for (QComboBox* combo : w->findChildren<QComboBox*>()) {
            lists << combo->view();
        }
        for (QDateEdit* date : w->findChildren<QDateEdit*>()) {
            lists << date->calendarWidget();
        }
        for (QWidget* list : std::as_const(lists)) {
            ++popups;
            list->ensurePolished();
            for (const QPalette::ColorRole role :
                 {QPalette::Base, QPalette::Text, QPalette::Button, QPalette::ButtonText}) {
                const QColor colour = list->palette().color(QPalette::Active, role);
                if (colour != fixed.color(QPalette::Active, role)) {
                    wrong << QStringLiteral("%1/%2 (%3): role %4 is %5")
                                 .arg(w->objectName(), list->parentWidget()->objectName(),
                                      QString::fromLatin1(list->metaObject()->className()))
                                 .arg(int(role))
                                 .arg(colour.name());
                }
            }
        }
    });
    QVERIFY(popups >= 6);
    wrong.removeDuplicates();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
}

void TestLooks::enterPressesFocusedButton_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("detail"); // the box's text, or the field emptied
    QTest::addColumn<int>("key");
    const struct {
        const char* window;
        const char* button;
        int effect;
        const char* detail;
    } rows[] = {
        {"frmAddCrop", "cmdSave", Box, "Crop Name / Type is missing! "},
        {"frmAddCrop", "cmdClear", Empties, "txtBox(0)"},
        {"frmAddCrop", "cmdExit", Closes, ""},
        {"frmUpdateCrop", "cmdUpdate", Box, "No record selected! "},
        {"frmAddEquip", "cmdClear", Empties, "txtBox(0)"},
        {"frmUpdateEquip", "cmdExit", Closes, ""},
        {"frmAddVendor", "cmdClear", Empties, "txtBox(0)"},
        {"frmUpdateVendor", "cmdUpdate", Box, "No record selected! "},
        {"frmUpdateConfig", "cmdClear", Empties, "txtBox(0)"},
        {"frmAddConfig", "cmdSave", Box, "First Name is missing! "},
        {"frmAddConfig", "cmdHelp", Help, "configure.htm"},
        {"frmAddConfig", "cmdClear", Empties, "txtBox(0)"},
        {"frmRemoval", "cmdDeleteCrop", Box, "No Crop record selected! "},
        {"frmRemoval", "cmdDeleteSupplier", Box, "No Supplier record selected! "},
        {"frmRemoval", "cmdClearEquip", Empties, "lblData(3)"},
        {"frmRemoval", "cmdExit", Closes, ""},
        {"frmAbout", "cmdSite", Site, ""},
        {"frmAbout", "cmdOK", Closes, ""},
    };
    for (const auto& r : rows) {
        for (const auto& [key, name] :
             {std::pair{Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}}) {
            QTest::addRow("%s %s %s", r.window, r.button, name)
                << r.window << r.button << r.effect << r.detail << int(key);
        }
    }
}

// Enter, like Space, presses the button that has the focus, in record windows (plain
// windows) as in dialogs.
void TestLooks::enterPressesFocusedButton() {
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, effect);
    QFETCH(QString, detail);
    QFETCH(int, key);
    LooksFixture f;
    std::unique_ptr<QWidget> own;
    QWidget* w = nullptr;
    if (window == "frmAddConfig") {
        own = std::make_unique<frmAddConfig>();
    } else if (window == "frmAbout") {
        own = std::make_unique<frmAbout>(&f.main);
    } else {
        const QHash<QString, QWidget* (*)(frmMain*)> openers{
            {"frmAddCrop", OpenAddCrop},           {"frmUpdateCrop", OpenUpdateCrop},
            {"frmAddEquip", OpenAddEquip},         {"frmUpdateEquip", OpenUpdateEquip},
            {"frmAddVendor", OpenAddVendor},       {"frmUpdateVendor", OpenUpdateVendor},
            {"frmUpdateConfig", OpenUpdateConfig}, {"frmRemoval", OpenRemoval}};
        w = openers.value(window)(&f.main);
    }
    if (own) {
        w = own.get();
        w->show();
        QApplication::setActiveWindow(w);
    }
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w->window()));
    QPointer<QWidget> alive(w);
    FIND_CHILD(QPushButton, pressed, w, button);
    QWidget* emptied = nullptr;
    if (effect == Empties) {
        emptied = w->findChild<QWidget*>(detail);
        QVERIFY(emptied);
        if (auto* line = qobject_cast<QLineEdit*>(emptied)) {
            line->setText(QStringLiteral("something"));
        } else if (auto* removal = qobject_cast<frmRemoval*>(w)) {
            takeRow(removal->List(1), 0);
        }
        QVERIFY(!emptied->property("text").toString().isEmpty());
    }
    if (effect == Box) {
        f.tk.answer(Answer::Ok);
    }
    pressed->setFocus();
    QTRY_VERIFY(pressed->hasFocus());
    QTest::keyClick(pressed, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    switch (effect) {
    case Box: {
        const QList<ShownBox> shown = f.tk.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, detail);
        break;
    }
    case Empties:
        QVERIFY(emptied->property("text").toString().isEmpty());
        break;
    case Closes:
        QTRY_VERIFY(!alive || !w->isVisible());
        break;
    case Help:
        QCOMPARE(f.tk.helpPages, QStringList{detail});
        break;
    case Site:
        QCOMPARE(f.tk.urls.size() + f.tk.processes.size(), 1);
        break;
    }
}

// Within each window, no two controls that the keyboard reaches share an accessible name,
// and none is without one: a screen reader can always say which one has the focus.
void TestLooks::namesTellControlsApart() {
    LooksFixture f;
    QStringList indistinct;
    EveryWindow(f, [&](QWidget* w) { indistinct += Indistinct(w); });
    QVERIFY2(indistinct.isEmpty(), qPrintable(indistinct.join("\n")));
}

// The controls that share a caption are named by what they hold.
void TestLooks::namesThatSayWhichOne() {
    LooksFixture f;
    QWidget* removal = OpenRemoval(&f.main);
    QVERIFY(removal);
    const struct {
        const char* button;
        const char* name;
    } buttons[] = {
        {"cmdDeleteCrop", "Delete crop"},         {"cmdClearCrop", "Clear crop"},
        {"cmdDeleteEquip", "Delete equipment"},   {"cmdClearEquip", "Clear equipment"},
        {"cmdDeleteSupplier", "Delete supplier"}, {"cmdClearSupplier", "Clear supplier"}};
    for (const auto& b : buttons) {
        FIND_CHILD(QPushButton, button, removal, QString::fromLatin1(b.button));
        QCOMPARE(AccessibleName(button), QString::fromLatin1(b.name));
        QCOMPARE(button->text(),
                 b.button[3] == 'D' ? QStringLiteral("Delete") : QStringLiteral("Clear"));
    }
    for (auto* crop : {qobject_cast<RecordForm*>(OpenAddCrop(&f.main)),
                       qobject_cast<RecordForm*>(OpenUpdateCrop(&f.main))}) {
        QVERIFY(crop);
        QWidget* group = crop->optBox(0)->parentWidget();
        QCOMPARE(crop->optBox(1)->parentWidget(), group);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(group);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Grouping);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Temperature scale"));
        QCOMPARE(AccessibleName(crop->optBox(0)), QStringLiteral("Fahrenheit"));
        // On Linux a combo box reads out its text and is named through its label's relation.
        QCOMPARE(crop->cboBox(0)->accessibleName(), QStringLiteral("Units planted"));
    }
    auto* update = qobject_cast<RecordForm*>(OpenUpdateCrop(&f.main));
    QCOMPARE(AccessibleName(update->txtBox(11)), QStringLiteral("Yield units"));
    frmAddConfig first;
    auto* profile = qobject_cast<RecordForm*>(OpenUpdateConfig(&f.main));
    auto* vendor = qobject_cast<RecordForm*>(OpenAddVendor(&f.main));
    QVERIFY(profile && vendor);
    const struct {
        RecordForm* window;
        int first; // the first address line's box
    } addresses[] = {{&first, 2}, {profile, 2}, {vendor, 1}};
    for (const auto& a : addresses) {
        QCOMPARE(AccessibleName(a.window->txtBox(a.first)), QStringLiteral("Address line 1"));
        QCOMPARE(AccessibleName(a.window->txtBox(a.first + 1)), QStringLiteral("Address line 2"));
        QCOMPARE(captionOf(a.window, a.window->txtBox(a.first + 1))->text(),
                 QStringLiteral(" Address"));
    }
}

QTEST_MAIN(TestLooks)
#include "tst_looks.moc"
