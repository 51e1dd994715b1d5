#pragma once

#include "prompt.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QPrinter;
class QWidget;

using sowery::Answer;
using sowery::Buttons;
using sowery::Icon;

enum class Pointer { Default, Arrow, Hourglass };

// What a file dialog is for: naming a file to write, or choosing one to read.
enum class FileMode { Save, Open };

// Roots of the key-value store that ReadRegistryValue reads.
enum class KeyRoot {
    ClassesRoot,
    CurrentConfig,
    CurrentUser,
    DynData,
    LocalMachine,
    PerformanceData,
    Users
};

// Everything the windows ask of the platform goes through here, so that tests can answer
// message boxes, fix today's date and watch the process end.
class Toolkit {
  public:
    virtual ~Toolkit();

    // A modal message box; an empty title shows the application title, "Tillora".
    virtual Answer MsgBox(const QString& text, Buttons buttons, Icon icon,
                          const QString& title = QString(), Answer defaultButton = Answer::No) = 0;
    virtual QDate Today() = 0;
    virtual QDateTime Now() = 0;
    virtual void OpenHelp(const QString& page) = 0;
    virtual void OpenUrl(const QUrl& url) = 0;
    // Starts a program with its arguments, no shell between, without waiting for it.
    virtual bool StartProcess(const QString& program, const QStringList& arguments) = 0;
    virtual std::optional<QString> ReadKeyValue(KeyRoot root, const QString& key,
                                                const QString& name) = 0;
    // The desktop's file dialog: the chosen file's full path, empty when cancelled.
    // `suggested` is the path shown at first; `filter` as QFileDialog takes it.
    virtual QString ChooseFile(QWidget* parent, FileMode mode, const QString& caption,
                               const QString& suggested, const QString& filter) = 0;
    // The desktop's print dialog for `printer` (which it sets up); false when cancelled.
    virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // Ends the process at once, without closing handlers. Does not return in the program.
    virtual void EndProcess(int code) = 0;

    // Shared by every toolkit: these work the same offscreen as on a desktop.
    void SendSelectKeys(QWidget* target);
    void SetScreenPointer(Pointer pointer);
    void SetWindowPointer(QWidget* window, Pointer pointer);
    void SetFocus(QWidget* widget);
    void ClearClipboard();
    void ProcessEvents();
};

Toolkit& tk();
void SetToolkit(Toolkit* toolkit);

// A registry-style value read through the toolkit's key-value reader (an empty name is the
// key's default value): the stored text up to its terminating character, 255 bytes at
// most, blanks around it removed, a closing backslash added when asked for; empty when
// the value is absent.
QString ReadRegistryValue(KeyRoot root, const QString& key, const QString& name,
                          bool closingBackslash = false);

// The program's toolkit: Qt message boxes, the system clock, the desktop's openers.
class QtToolkit : public Toolkit {
  public:
    Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                  Answer defaultButton) override;
    QDate Today() override;
    QDateTime Now() override;
    void OpenHelp(const QString& page) override;
    void OpenUrl(const QUrl& url) override;
    bool StartProcess(const QString& program, const QStringList& arguments) override;
    std::optional<QString> ReadKeyValue(KeyRoot root, const QString& key,
                                        const QString& name) override;
    QString ChooseFile(QWidget* parent, FileMode mode, const QString& caption,
                       const QString& suggested, const QString& filter) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
    void EndProcess(int code) override;
};

// Shows the library's boxes through the toolkit, under the library's own title.
class ToolkitPrompt : public sowery::Prompt {
  public:
    Answer Show(const QString& text, const QString& title, Icon icon, Buttons buttons,
                Answer defaultButton) override;
};
