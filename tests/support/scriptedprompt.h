#pragma once

#include "prompt.h"

#include <QList>
#include <QString>

#include <functional>

// One message box as it was shown.
struct ShownBox {
    QString text;
    QString title;
    sowery::Icon icon;
    sowery::Buttons buttons;
    sowery::Answer defaultButton;
};

// Records every message box and answers from a queue. A box that no answer was queued
// for fails the test (and is answered with its default button).
class BoxScript {
  public:
    void answer(sowery::Answer a) { answers_.append({a, {}}); }
    // Answers the next box with `a` after running `meanwhile` while it is on screen: what
    // another program does while the person has not answered yet.
    void answer(sowery::Answer a, std::function<void()> meanwhile) {
        answers_.append({a, std::move(meanwhile)});
    }
    QList<ShownBox> takeShown();
    const QList<ShownBox>& shown() const { return shown_; }
    int pendingAnswers() const { return answers_.size(); }

  protected:
    sowery::Answer record(const ShownBox& box);

  private:
    struct Scripted {
        sowery::Answer answer;
        std::function<void()> meanwhile;
    };
    QList<Scripted> answers_;
    QList<ShownBox> shown_;
};

// Answers the library's own message boxes (tests of the library alone).
class ScriptedPrompt : public sowery::Prompt, public BoxScript {
  public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    sowery::Answer Show(const QString& text, const QString& title, sowery::Icon icon,
                        sowery::Buttons buttons, sowery::Answer defaultButton) override;
};
