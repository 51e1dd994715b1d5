#pragma once

#include "crops/cropform.h"

// Records a new planting with its costs.
class frmAddCrop : public CropForm {
    Q_OBJECT
  public:
    explicit frmAddCrop(QWidget* parent = nullptr);

  private:
    void Save();
};
