#pragma once

#include "reports/reportlayout.h"

namespace reports {

enum class ReportId { CropCost, CropYield, Equip, Vendors, CropCostPerYield };
inline constexpr int ReportCount = 5;

// The product and version every page footer shows.
inline constexpr const char* FooterProduct = "Tillora  2.0.0";

// The layout of one of the program's reports, made once.
const Layout& LayoutOf(ReportId id);

// A layout with the shared page header (title, heading, date, ruled captions), a ruled
// detail row per grid column and the page footer (address, product, page numbers if asked).
Layout GridLayout(const QString& heading, bool landscape, int width, int detailHeight,
                  const QVector<Column>& columns, const Font& captionFont, bool pageNumbers);

} // namespace reports
