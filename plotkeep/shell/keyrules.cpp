#include "shell/keyrules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

// A text field the user can change: cutting there must never end the program.
bool IsEditableText(const QWidget* w) {
    if (auto* line = qobject_cast<const QLineEdit*>(w)) {
        return !line->isReadOnly();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly();
    }
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
        return !spin->isReadOnly();
    }
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
        return !plain->isReadOnly();
    }
    if (auto* rich = qobject_cast<const QTextEdit*>(w)) {
        return !rich->isReadOnly();
    }
    return false;
}

// The editing keys that the menus also carry (eXit and About).
bool IsEditingKeyOfTheMenus(const QKeyEvent* key) {
    return key->matches(QKeySequence::Cut) || key->matches(QKeySequence::SelectAll);
}

// The window whose keys come before the menus: the active child of the main window, or the
// active window of its own (a dialog, a preview). Null while a menu is open or when the main
// window has no active child.
QWidget* KeyOwner() {
    if (QApplication::activePopupWidget()) {
        return nullptr; // an open menu takes its own letters
    }
    QWidget* active = QApplication::activeWindow();
    auto* main = qobject_cast<QMainWindow*>(active);
    auto* area = main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
    if (!area) {
        return active;
    }
    QMdiSubWindow* sub = area->activeSubWindow();
    if (!sub || sub->isMinimized() || !sub->widget() || !sub->widget()->isVisible()) {
        return nullptr;
    }
    return sub->widget();
}

// A control that Alt+letter reaches, and the widget that takes the key: the button itself,
// or a label's buddy.
struct Access {
    QWidget* control;
    QWidget* target;
};

QList<Access> AccessKeyTargets(QWidget* owner, const QKeySequence& pressed) {
    QList<Access> found;
    for (QWidget* w : owner->findChildren<QWidget*>()) {
        // Controls of a dialog the window opened belong to that dialog.
        if (w->window() != owner->window() || !w->isVisible() || !w->isEnabled()) {
            continue;
        }
        QString text;
        QWidget* target = nullptr;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            target = button;
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy() && label->buddy()->isEnabled()) {
                text = label->text();
                target = label->buddy();
            }
        }
        if (target && !text.isEmpty() && QKeySequence::mnemonic(text) == pressed) {
            found.append(Access{w, target});
        }
    }
    return found;
}

// Alt and one key, nothing else held.
QKeySequence AltKey(const QKeyEvent* key) {
    if (key->modifiers() != Qt::AltModifier || key->key() == Qt::Key_Alt ||
        key->key() >= Qt::Key_Escape) {
        return {};
    }
    return QKeySequence(key->keyCombination());
}

// One target: press the button, or put the focus into the label's buddy. Several with the
// same letter: each press moves the focus to the next of them, as Qt does.
void UseAccessKey(const QList<Access>& targets) {
    if (targets.size() == 1) {
        if (auto* button = qobject_cast<QAbstractButton*>(targets.first().control)) {
            button->click();
        } else {
            targets.first().target->setFocus(Qt::ShortcutFocusReason);
        }
        return;
    }
    int at = -1;
    for (int i = 0; i < targets.size(); ++i) {
        if (targets[i].target == QApplication::focusWidget()) {
            at = i;
        }
    }
    targets[(at + 1) % targets.size()].target->setFocus(Qt::ShortcutFocusReason);
}

// F10 opens the first menu of the active window's menu bar, whatever window is active
// inside it.
bool OpenFirstMenu() {
    if (QApplication::activePopupWidget()) {
        return false;
    }
    auto* main = qobject_cast<QMainWindow*>(QApplication::activeWindow());
    QMenuBar* bar = main ? main->menuBar() : nullptr;
    if (!bar || !bar->isVisible()) {
        return false;
    }
    for (QAction* action : bar->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            bar->setActiveAction(action);
            return true;
        }
    }
    return false;
}

// Enter on a button that has the focus presses it, as Space does. Buttons of a dialog do
// this themselves (auto-default); in a plain window, such as a record window or the
// first-run profile, the key would pass the button by.
bool PressFocusedButton(QObject* watched, const QKeyEvent* key) {
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || button->autoDefault() || !button->isEnabled() || !button->hasFocus()) {
        return false;
    }
    button->click();
    return true;
}

class KeyRules : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride && IsEditingKeyOfTheMenus(key)) {
            // Accepted: the field gets the key as a key press. Ignored: the menu's shortcut.
            key->setAccepted(IsEditableText(QApplication::focusWidget()));
            return true;
        }
        if (type == QEvent::KeyPress && PressFocusedButton(watched, key)) {
            return true;
        }
        if (type == QEvent::KeyPress && key->key() == Qt::Key_F10 &&
            key->modifiers() == Qt::NoModifier && OpenFirstMenu()) {
            return true;
        }
        const QKeySequence pressed = AltKey(key);
        if (pressed.isEmpty()) {
            return QObject::eventFilter(watched, event);
        }
        QWidget* owner = KeyOwner();
        const QList<Access> targets = owner ? AccessKeyTargets(owner, pressed) : QList<Access>();
        if (targets.isEmpty()) {
            return QObject::eventFilter(watched, event); // the menu bar's letter
        }
        if (type == QEvent::ShortcutOverride) {
            key->accept(); // comes back as a key press, which the menu bar never sees
        } else {
            UseAccessKey(targets);
        }
        return true;
    }
};

QString WithoutAccessMark(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

QString AccessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : w->accessibleName();
}

} // namespace

void InstallKeyRules() {
    static QPointer<KeyRules> installed;
    if (!qApp || installed) {
        return;
    }
    installed = new KeyRules(qApp);
    qApp->installEventFilter(installed);
}

void NameForAccessibility(QWidget* window) {
    if (!window) {
        return;
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (AccessibleName(button).isEmpty() && !button->text().isEmpty()) {
            button->setAccessibleName(WithoutAccessMark(button->text()));
        }
    }
    const auto* heading = window->findChild<QLabel*>(QStringLiteral("lblHeader"));
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
        if (!AccessibleName(list).isEmpty()) {
            continue;
        }
        list->setAccessibleName(heading && !heading->text().isEmpty() ? heading->text()
                                                                      : list->objectName());
    }
}
