#pragma once

#include "profile/profileform.h"

// The Update Profile window: loads the stored profile and writes it back.
class frmUpdateConfig : public ProfileForm {
    Q_OBJECT
  public:
    explicit frmUpdateConfig(QWidget* parent = nullptr);

  private:
    void LoadProfile();
    void Update();
};
