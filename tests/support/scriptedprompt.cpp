/*
 * ScriptedPrompt registers itself as the library's prompt for as long as it lives, and passes each
 * box to BoxScript::record.
 */
#include "scriptedprompt.h"

#include <QtTest>

QList<ShownBox> BoxScript::takeShown() {
    QList<ShownBox> out;
    // Swapping empties shown_, so each box is returned only once.
    out.swap(shown_);
    return out;
}

sowery::Answer BoxScript::record(const ShownBox& box) {
    shown_.append(box);
    if (answers_.isEmpty()) {
        QTest::qFail(
            qPrintable(QStringLiteral("unexpected message box: [%1] %2").arg(box.title, box.text)),
            __FILE__, __LINE__);
        // With nothing queued, an Ok-only box answers Ok and any other box answers with its
        // default button.
        return box.buttons == sowery::Buttons::Ok ? sowery::Answer::Ok : box.defaultButton;
    }
    const Scripted next = answers_.takeFirst();
    // meanwhile runs before the answer returns, while the caller still waits on the box.
    if (next.meanwhile) {
        next.meanwhile();
    }
    return next.answer;
}

ScriptedPrompt::ScriptedPrompt() {
    sowery::SetPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt() {
    sowery::SetPrompt(nullptr);
}

sowery::Answer ScriptedPrompt::Show(const QString& text, const QString& title, sowery::Icon icon,
                                    sowery::Buttons buttons, sowery::Answer defaultButton) {
    return record({text, title, icon, buttons, defaultButton});
}
