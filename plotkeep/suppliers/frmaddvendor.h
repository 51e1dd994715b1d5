#pragma once

#include "suppliers/vendorform.h"

// Records a new supplier; its name is offered in the Supplier boxes from then on.
class frmAddVendor : public VendorForm {
    Q_OBJECT
  public:
    explicit frmAddVendor(QWidget* parent = nullptr);

  private:
    void Save();
};
