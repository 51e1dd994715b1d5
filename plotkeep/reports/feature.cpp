#include "reports/feature.h"

#include "reports/layouts.h"

Feature ReportsFeature() {
    using reports::ReportId;
    auto report = [](const char* name, const char* caption, int order, ReportId id) {
        return MenuCommand{"mnuReports", name,  caption,
                           {},           order, [id](frmMain* m) { ShowReport(m, id); }};
    };
    return {
        .name = QStringLiteral("reports"),
        .commands = {report("mnuReportsCropCost", "Crop Cost Report", 10, ReportId::CropCost),
                     report("mnuReportsCropYield", "Crop Yield Report", 20, ReportId::CropYield),
                     report("mnuReportsEquip", "Equipment Inventory Report", 30, ReportId::Equip),
                     report("mnuReportsVendors", "Supplier List", 40, ReportId::Vendors),
                     report("mnuReportsCostPerYield", "Crop Cost per Yield Unit Report", 50,
                            ReportId::CropCostPerYield)},
        // No before-restore step: a restore writes into the file in place, and the kept
        // connection reads the restored records at its next report.
        .shutDown = [] { ReleaseDataReport(); }};
}
