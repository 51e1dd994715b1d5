#pragma once

#include "recordform.h"

class QPushButton;

// The nine profile fields, their checks and the array handed to the library; shared by
// the first-run window and the Update Profile window.
class ProfileForm : public RecordForm {
    Q_OBJECT
  public:
    // `firstAddressLimit`: 35 on the first run, 45 when updating.
    ProfileForm(int firstAddressLimit, const QString& firstButton, const QString& firstCaption,
                const QString& secondButton, const QString& secondCaption,
                const QString& thirdButton, const QString& thirdCaption, QWidget* parent);

    TextBox* txtBox(int i) const { return boxes_[i]; }
    QPushButton* Button(int i) const { return buttons_[i]; }

  protected:
    // Trim, check in the order 0, 1, 2, 4, 5, 6, 7; false after the first message.
    bool TrimAndCheck();
    // Indexes 0 to 8 converted as stored, 9 the full name, 10 empty.
    QStringList ProfileArray() const;
    void ClearBoxes();

  private:
    QVector<TextBox*> boxes_;
    QVector<QPushButton*> buttons_;
};
