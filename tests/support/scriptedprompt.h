#pragma once

#include "prompt.h"

#include <QList>
#include <QString>

// One message box as it was shown.
struct ShownBox {
    QString text;
    QString title;
    sowery::Icon icon;
    sowery::Buttons buttons;
    sowery::Answer defaultButton;
};

// Answers the library's message boxes from a queue and records each one. A box that no
// answer was queued for fails the test (and is answered with its default button).
class ScriptedPrompt : public sowery::Prompt {
  public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    void answer(sowery::Answer a) { answers_.append(a); }
    QList<ShownBox> takeShown();
    const QList<ShownBox>& shown() const { return shown_; }
    int pendingAnswers() const { return answers_.size(); }
    // Lets an unscripted box be answered by its default button without failing the test.
    bool defaultUnscripted = false;

    sowery::Answer Show(const QString& text, const QString& title, sowery::Icon icon,
                        sowery::Buttons buttons, sowery::Answer defaultButton) override;

  private:
    QList<sowery::Answer> answers_;
    QList<ShownBox> shown_;
};
