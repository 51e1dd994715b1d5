#pragma once

#include "recordform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The crop fields that the Add Crop and Update Crop windows share: the planting and its
// costs on the left, date, supplier, weather, temperature (and the yield) and notes on
// the right, the picture between them.
class CropForm : public RecordForm {
    Q_OBJECT
  public:
    TextBox* txtBox(int i) const { return boxes_.value(i); }
    QComboBox* cboBox(int i) const { return combos_[i]; }
    QRadioButton* optBox(int i) const { return options_[i]; }
    NotesBox* Notes() const { return notes_; }
    QDateEdit* datBox;
    QLabel* imgBox;
    QPushButton* cmdClear;
    QPushButton* cmdExit;

  protected:
    // `update`: the Update Crop variant with its yield fields and tooltips.
    CropForm(bool update, QWidget* parent);

    // Lays the fields out under `top` (the record list, or nothing).
    void Arrange(QWidget* top, QPushButton* action);
    // The checks both windows run; `yield` adds the yield check before the date check.
    QVector<FieldCheck> Checks(bool yield);
    // Elements 0 to 6 of the text array and 0 to 6 of the number array.
    void FillCommon(QStringList& strText, QVector<double>& sngValues) const;
    QString TempType() const;
    // Clear: combo boxes, text boxes, Fahrenheit, today, then focus to `focus`.
    void ClearCrop(QWidget* focus);

    QVector<TextBox*> boxes_; // by index; the update window's notes sit at 12
    NotesBox* notes_;
    QComboBox* combos_[2];
    QRadioButton* options_[2];
    TextBox* yieldAmount_ = nullptr;
    TextBox* yieldUnits_ = nullptr;
};
