/*
 * Implements the test toolkit by recording instead of acting: message boxes go to
 * BoxScript::record, dates come from fields the test sets, and file and print dialogs are answered
 * from a queue or a callback. The constructor installs it as the toolkit and its ToolkitPrompt as
 * the library's prompt, and the destructor removes both in reverse order.
 */
#include "scriptedtoolkit.h"

#include "shell/modglobal.h"

#include <QtTest>

ScriptedToolkit::ScriptedToolkit() {
    SetToolkit(this);
    sowery::SetPrompt(&prompt_);
    ClearShutDownRequest();
}

ScriptedToolkit::~ScriptedToolkit() {
    sowery::SetPrompt(nullptr);
    SetToolkit(nullptr);
}

Answer ScriptedToolkit::MsgBox(const QString& text, Buttons buttons, Icon icon,
                               const QString& title, Answer defaultButton) {
    // An empty title is recorded as a fixed default title.
    return record(
        {text, title.isEmpty() ? QStringLiteral("Tillora") : title, icon, buttons, defaultButton});
}

QDate ScriptedToolkit::Today() {
    if (todayFails) {
        todayFails();
    }
    return today;
}

QDateTime ScriptedToolkit::Now() {
    if (!fastClock) {
        return QDateTime::currentDateTime();
    }
    if (!clock_.isValid()) {
        // The first reading starts from 08:00 on `today`, so it returns 08:00:01 and the next
        // reading 08:00:02.
        clock_ = QDateTime(today, QTime(8, 0, 0));
    }
    clock_ = clock_.addSecs(1);
    return clock_;
}

bool ScriptedToolkit::StartProcess(const QString& program, const QStringList& arguments) {
    // Nothing is started, and success is always reported.
    processes << (QStringList{program} + arguments);
    return true;
}

QString KeyName(KeyRoot root, const QString& key, const QString& name) {
    // For example, a root whose value is 1 with key "Run" and name "x" gives "1/Run/x", the form
    // keyValues uses.
    return QString::number(static_cast<int>(root)) + "/" + key + "/" + name;
}

std::optional<QString> ScriptedToolkit::ReadKeyValue(KeyRoot root, const QString& key,
                                                     const QString& name) {
    const auto it = keyValues.find(KeyName(root, key, name));
    if (it == keyValues.end()) {
        return std::nullopt;
    }
    return *it;
}

QString ScriptedToolkit::ChooseFile(QWidget*, FileMode mode, const QString& caption,
                                    const QString& suggested, const QString& filter) {
    fileRequests.append({mode, caption, suggested, filter});
    if (fileAnswers.isEmpty()) {
        QTest::qFail(qPrintable("Unexpected file dialog: " + caption), __FILE__, __LINE__);
        // An empty path, which callers take as Cancel.
        return {};
    }
    return fileAnswers.takeFirst();
}

bool ScriptedToolkit::ChoosePrinter(QWidget*, QPrinter& printer) {
    ++printDialogs;
    if (!onPrint) {
        QTest::qFail("Unexpected print dialog", __FILE__, __LINE__);
        return false;
    }
    return onPrint(printer);
}
