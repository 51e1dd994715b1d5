#pragma once

#include "shell/recordform.h"

// The equipment fields that the Add Equipment and Update Equipment windows share: what
// the item is and what it cost on the left, its description and where it is on the right.
class EquipForm : public RecordForm {
    Q_OBJECT
  protected:
    // `update`: the Update Equipment variant with its own tooltips and plain description.
    EquipForm(bool update, QWidget* parent);
    void ArrangeEquip();
    static const QVector<Check>& Checks();
    static const KeyRule Key;
};
