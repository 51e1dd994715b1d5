#pragma once

class frmMain;
class QWidget;

// The menu commands that open record windows; each window's folder defines its own.
QWidget* OpenAddCrop(frmMain* main);
QWidget* OpenUpdateCrop(frmMain* main);
QWidget* OpenUpdateConfig(frmMain* main);
QWidget* OpenAddEquip(frmMain* main);
QWidget* OpenUpdateEquip(frmMain* main);
QWidget* OpenAddVendor(frmMain* main);
QWidget* OpenUpdateVendor(frmMain* main);
QWidget* OpenRemoval(frmMain* main);

namespace reports {
enum class ReportId;
}
// The Reports menu commands: the report's rows read afresh and shown in a preview.
QWidget* ShowReport(frmMain* main, reports::ReportId id);
// Closes the reports' data source (at shutdown).
void ReleaseDataReport();
