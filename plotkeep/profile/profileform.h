#pragma once

#include "shell/recordform.h"

// The nine profile fields, their checks and the array handed to the library; shared by
// the first-run window and the Update Profile window.
class ProfileForm : public RecordForm {
    Q_OBJECT
  protected:
    // `firstAddressLimit`: 35 on the first run, 45 when updating. `actions`: the window's
    // three buttons; Enter in the last field moves to the first of them.
    ProfileForm(int firstAddressLimit, const QVector<Action>& actions, QWidget* parent);

    // Trim, then check in the order 0, 1, 2, 4, 5, 6, 7; false after the first message.
    bool TrimAndCheck();
    // Elements 0 to 8 as stored (state, postal code and country upper case, email lower
    // case), 9 the full name, 10 empty.
    QStringList ProfileArray() const;
};
