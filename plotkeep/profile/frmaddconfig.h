#pragma once

#include "profile/profileform.h"

// The first-run profile window: start-up waits on it until a profile is saved.
class frmAddConfig : public ProfileForm {
    Q_OBJECT
  public:
    explicit frmAddConfig(QWidget* parent = nullptr);
    // Shows the window modally; returns once it hid itself after a save, or the program
    // was ended from its close question.
    static void ShowFirstRun();
    // The window start-up showed, kept loaded (hidden) after its save.
    static frmAddConfig* Instance();

    // After a save the window hides rather than closes: closing asks whether to end.
    void CloseWindow() override;

  signals:
    void Finished();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Save();
};
