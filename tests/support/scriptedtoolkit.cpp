#include "scriptedtoolkit.h"

#include "modglobal.h"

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

QList<ShownBox> ScriptedToolkit::takeShown() {
    QList<ShownBox> out;
    out.swap(shown_);
    return out;
}

Answer ScriptedToolkit::MsgBox(const QString& text, Buttons buttons, Icon icon,
                               const QString& title, Answer defaultButton) {
    const QString caption = title.isEmpty() ? QStringLiteral("Tillora") : title;
    shown_.append({text, caption, icon, buttons, defaultButton});
    if (answers_.isEmpty()) {
        QTest::qFail(
            qPrintable(QStringLiteral("unexpected message box: [%1] %2").arg(caption, text)),
            __FILE__, __LINE__);
        return buttons == Buttons::Ok ? Answer::Ok : defaultButton;
    }
    return answers_.takeFirst();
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
        clock_ = QDateTime(today, QTime(8, 0, 0));
    }
    clock_ = clock_.addSecs(1);
    return clock_;
}

bool ScriptedToolkit::StartProcess(const QString& program, const QStringList& arguments) {
    processes << (QStringList{program} + arguments);
    return true;
}

QString KeyName(KeyRoot root, const QString& key, const QString& name) {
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
