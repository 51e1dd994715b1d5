#include "scriptedprompt.h"

#include <QtTest>

ScriptedPrompt::ScriptedPrompt() {
    sowery::SetPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt() {
    sowery::SetPrompt(nullptr);
}

QList<ShownBox> ScriptedPrompt::takeShown() {
    QList<ShownBox> out;
    out.swap(shown_);
    return out;
}

sowery::Answer ScriptedPrompt::Show(const QString& text, const QString& title, sowery::Icon icon,
                                    sowery::Buttons buttons, sowery::Answer defaultButton) {
    shown_.append({text, title, icon, buttons, defaultButton});
    if (answers_.isEmpty()) {
        if (!defaultUnscripted) {
            QTest::qFail(
                qPrintable(QStringLiteral("unexpected message box: [%1] %2").arg(title, text)),
                __FILE__, __LINE__);
        }
        return buttons == sowery::Buttons::Ok ? sowery::Answer::Ok : defaultButton;
    }
    return answers_.takeFirst();
}
