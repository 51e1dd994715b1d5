#pragma once

#include "equipment/equipform.h"

// Lists every piece of equipment; the one taken can be corrected and written back.
class frmUpdateEquip : public EquipForm {
    Q_OBJECT
  public:
    explicit frmUpdateEquip(QWidget* parent = nullptr);
    ListView* lvEquip() const { return RecordList(); }

  private:
    void Update();
};
