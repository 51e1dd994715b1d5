/*
 * tk() returns the one process-wide toolkit set by SetToolkit; it asserts if none is set.
 * Toolkit's non-virtual helpers call Qt directly. QtToolkit answers the virtual ones with Qt
 * dialogs, the system clock and desktop services. ReadRegistryValue and ToolkitPrompt go through
 * tk(), so a toolkit set for tests answers them as well.
 */
#include "shell/toolkit.h"

#include "shell/helpwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <cstdlib>

namespace {
// Not owned: whoever calls SetToolkit keeps the toolkit alive while it is set.
Toolkit* current = nullptr;
}

Toolkit::~Toolkit() = default;

Toolkit& tk() {
    Q_ASSERT(current);
    return *current;
}

void SetToolkit(Toolkit* toolkit) {
    current = toolkit;
}

// Home moves the cursor to the start and clears any selection; Shift+End then extends the
// selection to the end. The order matters.
void Toolkit::SendSelectKeys(QWidget* target) {
    if (!target) {
        return;
    }
    // Home, then Shift+End: the field's text selected from its start, as if typed.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &home);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &end);
}

// Override cursors stack, so all of them are removed first and at most one is left. Default leaves
// none.
void Toolkit::SetScreenPointer(Pointer pointer) {
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
    if (pointer == Pointer::Hourglass) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (pointer == Pointer::Arrow) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
}

// Default unsets the cursor, so the window inherits its parent's cursor.
void Toolkit::SetWindowPointer(QWidget* window, Pointer pointer) {
    if (!window) {
        return;
    }
    if (pointer == Pointer::Hourglass) {
        window->setCursor(Qt::WaitCursor);
    } else if (pointer == Pointer::Arrow) {
        window->setCursor(Qt::ArrowCursor);
    } else {
        window->unsetCursor();
    }
}

void Toolkit::SetFocus(QWidget* widget) {
    if (widget) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void Toolkit::ClearClipboard() {
    if (QClipboard* clipboard = QApplication::clipboard()) {
        clipboard->clear();
    }
}

void Toolkit::ProcessEvents() {
    // Handles pending events for at most 50 ms and then returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

QString ReadRegistryValue(KeyRoot root, const QString& key, const QString& name,
                          bool closingBackslash) {
    // An absent value gives an empty string, as does an empty stored one.
    const std::optional<QString> value = tk().ReadKeyValue(root, key, name);
    if (!value) {
        return {};
    }
    // The stored text up to its terminating character (255 bytes at most), trimmed.
    QString text = value->left(254);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) {
        text.truncate(nul);
    }
    text = text.trimmed();
    if (closingBackslash && !text.endsWith(QLatin1Char('\\'))) {
        text += QLatin1Char('\\');
    }
    return text;
}

// ---------------------------------------------------------------- Qt

Answer QtToolkit::MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                         Answer defaultButton) {
    // Parented to the active window, which may be null.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Tillora") : title);
    QString shown = text;
    // Callers join lines with "\r\n", which is turned into plain newlines here.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(shown);
    // Plain text, so that a message containing tags is shown as written.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultButton == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
        // Escape answers No.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Message boxes are modal to the whole program.
    box.setWindowModality(Qt::ApplicationModal);
    const int pressed = box.exec();
    // An Ok box gives Ok however it was closed.
    if (buttons == Buttons::Ok) {
        return Answer::Ok;
    }
    return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QDate QtToolkit::Today() {
    return QDate::currentDate();
}

QDateTime QtToolkit::Now() {
    return QDateTime::currentDateTime();
}

void QtToolkit::OpenHelp(const QString& page) {
    HelpWindow::ShowPage(page);
}

void QtToolkit::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

bool QtToolkit::StartProcess(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

std::optional<QString> QtToolkit::ReadKeyValue(KeyRoot root, const QString& key,
                                               const QString& name) {
    // The desktop has no registry; the program's own key-value file stands in for it.
    static const char* roots[] = {"ClassesRoot",  "CurrentConfig",   "CurrentUser", "DynData",
                                  "LocalMachine", "PerformanceData", "Users"};
    const QString file =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/keys.ini";
    QSettings settings(file, QSettings::IniFormat);
    // The roots array follows the order of the KeyRoot enum. Example: CurrentUser, key "A\B" and
    // an empty name read "CurrentUser/A/B/Default"; each '/' is a group in QSettings.
    QString path = QString::fromLatin1(roots[static_cast<int>(root)]) + "/" + key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path += "/" + (name.isEmpty() ? QStringLiteral("Default") : name);
    const QVariant value = settings.value(path);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

QString QtToolkit::ChooseFile(QWidget* parent, FileMode mode, const QString& caption,
                              const QString& suggested, const QString& filter) {
    return mode == FileMode::Save
               ? QFileDialog::getSaveFileName(parent, caption, suggested, filter)
               : QFileDialog::getOpenFileName(parent, caption, suggested, filter);
}

bool QtToolkit::ChoosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtToolkit::EndProcess(int code) {
    // std::_Exit skips atexit handlers and static destructors, and does not flush C streams.
    std::_Exit(code);
}

Answer ToolkitPrompt::Show(const QString& text, const QString& title, Icon icon, Buttons buttons,
                           Answer defaultButton) {
    // Passes Prompt's arguments on in MsgBox's order; the title is passed through, and only an
    // empty one gets the program's own title.
    return tk().MsgBox(text, buttons, icon, title, defaultButton);
}
