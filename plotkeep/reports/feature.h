#pragma once

#include "shell/feature.h"

class QWidget;

namespace reports {
enum class ReportId;
}
// The Reports menu commands: the report's rows read afresh and shown in a preview.
QWidget* ShowReport(frmMain* main, reports::ReportId id);
// Closes the reports' data source (at shutdown).
void ReleaseDataReport();

// What this folder adds to the program.
Feature ReportsFeature();
