#pragma once

#include "profileform.h"

// The Update Profile window: loads the stored profile and writes it back.
class frmUpdateConfig : public ProfileForm {
    Q_OBJECT
  public:
    explicit frmUpdateConfig(QWidget* parent = nullptr);

    QPushButton* cmdUpdate() const { return Button(0); }
    QPushButton* cmdClear() const { return Button(1); }
    QPushButton* cmdExit() const { return Button(2); }

  private:
    void LoadProfile();
    void Update();
};
