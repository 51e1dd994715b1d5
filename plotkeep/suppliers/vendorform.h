#pragma once

#include "shell/recordform.h"

// The supplier fields that the Add Supplier and Update Supplier windows share: name and
// address on the left, how to reach them on the right, notes below.
class VendorForm : public RecordForm {
    Q_OBJECT
  protected:
    // `update`: the Update Supplier variant, whose first button is Update.
    VendorForm(bool update, QWidget* parent);
    void ArrangeVendor();
    static const QVector<Check>& Checks();
    static const KeyRule Key;
};
