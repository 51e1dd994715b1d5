#pragma once

#include "equipment/equipform.h"

// Records a new tool, machine or vehicle with what it cost and what it is worth now.
class frmAddEquip : public EquipForm {
    Q_OBJECT
  public:
    explicit frmAddEquip(QWidget* parent = nullptr);

  private:
    void Save();
};
