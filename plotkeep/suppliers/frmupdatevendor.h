#pragma once

#include "suppliers/vendorform.h"

// Lists every supplier; the one taken can be corrected and written back.
class frmUpdateVendor : public VendorForm {
    Q_OBJECT
  public:
    explicit frmUpdateVendor(QWidget* parent = nullptr);
    ListView* lvVendors() const { return RecordList(); }

  private:
    void Update();
};
