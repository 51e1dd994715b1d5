#pragma once

#include "shell/recordform.h"

class QLabel;

// The crop fields that the Add Crop and Update Crop windows share: the planting and its
// costs on the left, date, supplier, weather, temperature (and the yield) and notes on
// the right, the picture between them.
class CropForm : public RecordForm {
    Q_OBJECT
  public:
    QLabel* imgBox;

  protected:
    // `update`: the Update Crop variant with its yield fields and tooltips.
    CropForm(bool update, QWidget* parent);
    // Lays the window out, its picture between the two columns of fields.
    void ArrangeCrop();
    // The checks both windows run; the update window's adds the yield before the date.
    static QVector<Check> Checks(bool update);
    static const KeyRule Key;
};
