#pragma once

#include "crops/cropform.h"

// Lists every planting; the one taken can be corrected and given its yield.
class frmUpdateCrop : public CropForm {
    Q_OBJECT
  public:
    explicit frmUpdateCrop(QWidget* parent = nullptr);
    ListView* lvCrop() const { return RecordList(); }

  private:
    void Update();
};
