#pragma once

#include "scriptedprompt.h"
#include "shell/toolkit.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The tests' toolkit: records every message box and answers from a queue (a box nobody
// scripted fails the test), fixes today's date, records help, web, process and the end
// of the process instead of doing them. The library's boxes come through it too.
class ScriptedToolkit : public QtToolkit, public BoxScript {
  public:
    ScriptedToolkit();
    ~ScriptedToolkit() override;

    QDate today = QDate(2026, 12, 16); // a Wednesday
    // A clock that moves one second per reading, so that waits end at once.
    bool fastClock = false;
    // When set, Today() throws this failure (to make start-up fail on purpose).
    std::function<void()> todayFails;
    QMap<QString, QString> keyValues; // "root/key/name" -> value

    QStringList helpPages;
    QList<QUrl> urls;
    QList<QStringList> processes; // program, then arguments
    QList<int> endedWith;         // EndProcess codes

    // A file dialog takes the next answer (a full path, or empty for Cancel); one that
    // nobody scripted fails the test and is cancelled.
    QStringList fileAnswers;
    struct FileRequest {
        FileMode mode;
        QString caption, suggested, filter;
    };
    QList<FileRequest> fileRequests;
    // A print dialog calls this to set up the printer (for instance to a PDF file) and
    // takes its answer; without it the dialog fails the test and is cancelled.
    std::function<bool(QPrinter&)> onPrint;
    int printDialogs = 0;

    Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                  Answer defaultButton) override;
    QDate Today() override;
    QDateTime Now() override;
    void OpenHelp(const QString& page) override { helpPages << page; }
    void OpenUrl(const QUrl& url) override { urls << url; }
    bool StartProcess(const QString& program, const QStringList& arguments) override;
    std::optional<QString> ReadKeyValue(KeyRoot root, const QString& key,
                                        const QString& name) override;
    void EndProcess(int code) override { endedWith << code; }
    QString ChooseFile(QWidget* parent, FileMode mode, const QString& caption,
                       const QString& suggested, const QString& filter) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

  private:
    ToolkitPrompt prompt_;
    QDateTime clock_;
};

QString KeyName(KeyRoot root, const QString& key, const QString& name);
