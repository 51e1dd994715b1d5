/*
 * Builds the page layouts of the five reports as bands of positioned elements measured in twips.
 * GridLayout turns a list of columns into a standard page. The page header holds the heading and
 * the caption row, the detail band holds one field per column, and horizontal and vertical rules
 * join into a grid. The page footer carries a rule, two labels and optionally a page number. The
 * builders for reports with totals then add a report footer of labelled sums. LayoutOf builds all
 * five once and returns the one for a ReportId, and the data source reads from it which columns a
 * report needs.
 */
#include "reports/layouts.h"

#include "shell/modglobal.h"

namespace reports {

namespace {

// At 1440 twips to the inch, 240 twips is a sixth of an inch, or 12 points. It is the height of
// every field, label and sum.
constexpr int TextHeight = 240; // one line of 8.25-point text
const Font Body{8.25, false, false};
const Font BoldItalic{8.25, true, true};
const Font Bold{8.25, true, false};

// Puts the font before the format and defaults the format to General, so most calls can leave the
// format out. The element itself takes the two in the opposite order.
Element text(ElementKind kind, int left, int top, int width, int height, const QString& value,
             Align align, Font font, Format format = Format::General) {
    return {kind, left, top, width, height, value, align, format, font};
}

// A rule is an element with zero height (horizontal) or zero width (vertical) and no text.
Element hline(int left, int top, int width) {
    return {ElementKind::HLine, left, top, width, 0, {}, Align::Left, Format::General, Body};
}

Element vline(int left, int top, int height) {
    return {ElementKind::VLine, left, top, 0, height, {}, Align::Left, Format::General, Body};
}

// The label and sum rows of a report footer.
struct TotalRow {
    // Printed at the left in bold italic.
    QString label;
    // The column that the Sum element adds up. The data source also reads it, since columnsOf
    // collects Sum texts along with fields.
    QString column;
};

// tops gives each row's top within the footer and needs at least as many entries as rows. The
// callers space rows 288 twips apart (144, 432, 720, ...), which leaves room between each 240-twip
// line.
void addTotals(Layout& layout, int height, const QVector<TotalRow>& rows, int labelLeft,
               int labelWidth, int sumLeft, int sumWidth, const QVector<int>& tops) {
    Band& footer = layout.band(BandKind::ReportFooter);
    footer.height = height;
    for (int i = 0; i < rows.size(); ++i) {
        footer.elements << text(ElementKind::Label, labelLeft, tops[i], labelWidth, TextHeight,
                                rows[i].label, Align::Left, BoldItalic);
        footer.elements << text(ElementKind::Sum, sumLeft, tops[i], sumWidth, TextHeight,
                                rows[i].column, Align::Right, Body, Format::Currency);
    }
}

// Left-aligned fields start 144 twips right of their caption (432 against 288, 10656 against
// 10512) so the text clears the rule. Right-aligned amounts keep the caption's left edge and a
// narrower width.
Layout cropCost() {
    const Format C = Format::Currency;
    const Format G = Format::General;
    Layout l = GridLayout(
        QStringLiteral("Crop Cost Report"), true, 14595, 504,
        {
            {"Crop Name", 288, 3024, "CropName", 432, 2880, Align::Left, G},
            {"Seed", 3312, 1005, "SeedCost", 3312, 975, Align::Right, C},
            {"Chemicals", 4320, 1005, "ChemCost", 4320, 975, Align::Right, C},
            {"Fertilizer", 5328, 1020, "FertCost", 5328, 975, Align::Right, C},
            {"Labor", 6336, 1005, "Labor", 6336, 975, Align::Right, C},
            {"Misc Exp", 7344, 1005, "Misc", 7344, 975, Align::Right, C},
            {"Qty", 8352, 720, "Qty", 8352, 720, Align::Centre, G},
            {"Units", 9072, 1440, "Units", 9072, 1440, Align::Centre, G},
            {"Seed Name / Number", 10512, 2448, "SeedNumber", 10656, 2310, Align::Left, G},
            {"Planted", 12960, 1305, "PlantDate", 12960, 1296, Align::Centre, G},
        },
        BoldItalic, true);
    // Five totals at tops 144 through 1296. The last one ends at 1536, inside the 1581-twip
    // footer.
    addTotals(l, 1581,
              {{"Total Seed", "SeedCost"},
               {"Total Chemicals", "ChemCost"},
               {"Total Fertilizer", "FertCost"},
               {"Total Labor", "Labor"},
               {"Total Misc. Exp.", "Misc"}},
              288, 1440, 1728, 1152, {144, 432, 720, 1008, 1296});
    return l;
}

// Portrait. Its grid ends at 7920 + 2430 = 10350 twips, inside the 10700-twip width.
Layout cropYield() {
    const Format G = Format::General;
    return GridLayout(QStringLiteral("Crop Yield Report"), false, 10700, 500,
                      {
                          {"Crop", 288, 3165, "CropName", 432, 3024, Align::Left, G},
                          {"Seed  Number", 3456, 2460, "SeedNumber", 3600, 2310, Align::Left, G},
                          {"Plant  Date", 5904, 1290, "PlantDate", 5904, 1290, Align::Centre, G},
                          {"Yield", 7200, 720, "Yield", 7200, 720, Align::Centre, G},
                          {"Yield  Unit", 7920, 2430, "YieldUnit", 8064, 2292, Align::Left, G},
                      },
                      BoldItalic, true);
}

Layout equip() {
    const Format G = Format::General;
    const Format C = Format::Currency;
    Layout l = GridLayout(
        QStringLiteral("Equipment Inventory Report"), true, 14595, 500,
        {
            {"Equipment Name", 288, 3165, "EquipName", 432, 3024, Align::Left, G},
            {"Type", 3456, 2595, "EquipType", 3600, 2448, Align::Left, G},
            {"Model", 6048, 2010, "Model", 6192, 1872, Align::Left, G},
            {"Serial", 8064, 2010, "Serial", 8208, 1872, Align::Left, G},
            {"Cost", 10080, 1440, "Cost", 10080, 1290, Align::Right, C},
            {"Value", 11520, 1440, "CurrentValue", 11520, 1290, Align::Right, C},
            {"Buy Date", 12960, 1440, "BuyDate", 12960, 1440, Align::Centre, Format::MonthDayYear},
        },
        Bold, true);
    // Only two totals, so the report footer is 724 twips high.
    addTotals(l, 724, {{"Total Cost", "Cost"}, {"Current Value", "CurrentValue"}}, 288, 1296, 1584,
              1305, {144, 432});
    return l;
}

// No page numbers. The Address column shows only the first address line.
Layout vendors() {
    const Format G = Format::General;
    return GridLayout(QStringLiteral("Supplier List"), true, 14595, 500,
                      {
                          {"Supplier", 288, 3600, "Supplier", 432, 3456, Align::Left, G},
                          {"Address", 3888, 3030, "Add1", 4032, 2880, Align::Left, G},
                          {"City", 6912, 2445, "City", 7056, 2295, Align::Left, G},
                          {"State / Prov", 9360, 1305, "State", 9360, 1290, Align::Centre, G},
                          {"Telephone", 10656, 1590, "Phone1", 10800, 1440, Align::Left, G},
                          {"Contact", 12240, 2160, "Contact", 12384, 2025, Align::Left, G},
                      },
                      Bold, false);
}

// What each crop cost per unit of its yield, a row per crop, season and yield unit. The
// cost columns and the totals are those of the crop cost report, so the two agree.
Layout cropCostPerYield() {
    const Format C = Format::Currency;
    const Format G = Format::General;
    // Amounts stop 72 twips short of their column's right rule, which they would touch.
    Layout l =
        GridLayout(QStringLiteral("Crop Cost per Yield Unit Report"), true, 14595, 504,
                   {
                       {"Crop Name", 288, 2160, "CropName", 432, 2016, Align::Left, G},
                       {"Season", 2448, 720, "Season", 2448, 720, Align::Centre, G},
                       {"Yield Unit", 3168, 1584, "YieldUnit", 3240, 1476, Align::Left, G},
                       {"Plantings", 4752, 864, "Plantings", 4752, 864, Align::Centre, G},
                       {"Seed", 5616, 1008, "SeedCost", 5616, 936, Align::Right, C},
                       {"Chemicals", 6624, 1008, "ChemCost", 6624, 936, Align::Right, C},
                       {"Fertilizer", 7632, 1008, "FertCost", 7632, 936, Align::Right, C},
                       {"Labor", 8640, 1008, "Labor", 8640, 936, Align::Right, C},
                       {"Misc Exp", 9648, 1008, "Misc", 9648, 936, Align::Right, C},
                       {"All Costs", 10656, 1152, "AllCosts", 10656, 1080, Align::Right, C},
                       {"Total Yield", 11808, 1008, "TotalYield", 11808, 1008, Align::Centre,
                        Format::Quantity},
                       {"Cost per Unit", 12816, 1440, "CostPerUnit", 12816, 1368, Align::Right, C},
                   },
                   BoldItalic, true);
    // Six totals: the crop cost report's five plus All Costs. The last top, 1584, plus a 240-twip
    // line ends at 1824, within the 1869-twip footer.
    addTotals(l, 1869,
              {{"Total Seed", "SeedCost"},
               {"Total Chemicals", "ChemCost"},
               {"Total Fertilizer", "FertCost"},
               {"Total Labor", "Labor"},
               {"Total Misc. Exp.", "Misc"},
               {"All Costs", "AllCosts"}},
              288, 1440, 1728, 1152, {144, 432, 720, 1008, 1296, 1584});
    return l;
}

} // namespace

// columns must not be empty, because the first and last give the grid's edges, and they must be
// given left to right. The rules follow captionLeft and captionWidth, while fieldLeft and
// fieldWidth only place the text inside a cell.
Layout GridLayout(const QString& heading, bool landscape, int width, int detailHeight,
                  const QVector<Column>& columns, const Font& captionFont, bool pageNumbers) {
    Layout l;
    l.heading = heading;
    l.landscape = landscape;
    l.width = width;
    l.columns = columns;

    // For the crop cost report the grid runs from 288 to 12960 + 1305 = 14265, so it is 13977
    // twips wide.
    const int gridLeft = columns.front().captionLeft;
    const int gridRight = columns.back().captionLeft + columns.back().captionWidth;
    const int gridWidth = gridRight - gridLeft;

    Band& header = l.band(BandKind::PageHeader);
    // From top to bottom the header holds the title at 0, the heading at 576, the date at 864, the
    // top rule at 1152, the captions at 1296 and the bottom rule at 1596.
    header.height = 1596;
    header.elements << text(ElementKind::Title, 0, 0, width, 435, {}, Align::Centre,
                            {14.25, true, false});
    header.elements << text(ElementKind::Label, 0, 576, width, 300, heading, Align::Centre,
                            {12, true, false});
    // The date's right edge stops 144 twips short of the page's right edge (width - 3312 + 3168).
    header.elements << text(ElementKind::Date, width - 3312, 864, 3168, TextHeight, {},
                            Align::Right, Bold);
    header.elements << hline(gridLeft, 1152, gridWidth);
    for (const Column& c : columns) {
        header.elements << text(ElementKind::Label, c.captionLeft, 1296, c.captionWidth, TextHeight,
                                c.caption, Align::Centre, captionFont);
    }
    header.elements << hline(gridLeft, header.height, gridWidth);

    Band& detail = l.band(BandKind::Detail);
    detail.height = detailHeight;
    for (const Column& c : columns) {
        // Fields sit 144 twips below each row's top, so a 240-twip line in a 500-twip row leaves
        // room above and below it.
        detail.elements << text(ElementKind::Field, c.fieldLeft, 144, c.fieldWidth, TextHeight,
                                c.field, c.align, Body, c.format);
    }
    // Each row draws its own bottom rule at the row's height, so stacked rows draw the grid's
    // horizontal lines.
    detail.elements << hline(gridLeft, detailHeight, gridWidth);

    // The vertical rules of the grid, through the caption row and every detail row.
    for (int i = 0; i <= columns.size(); ++i) {
        // There is one rule more than there are columns: one at each caption's left edge, then one
        // at the grid's right edge.
        const int x = i < columns.size() ? columns[i].captionLeft : gridRight;
        // Header rules run from the top rule at 1152 to the header's bottom (444 twips), so they
        // cross only the caption row.
        header.elements << vline(x, 1152, header.height - 1152);
        // Detail rules span the whole row height, so the rules of consecutive rows join.
        detail.elements << vline(x, 0, detailHeight);
    }

    Band& footer = l.band(BandKind::PageFooter);
    footer.height = 435;
    footer.elements << hline(0, 0, width);
    // The maker's link at the left and the product name centred over the whole width share one
    // line, 144 twips below the footer rule.
    footer.elements << text(ElementKind::Label, 0, 144, 4320, TextHeight,
                            QString::fromLatin1(app::MakerUrl), Align::Left, Body);
    footer.elements << text(ElementKind::Label, 0, 144, width, TextHeight,
                            QString::fromLatin1(FooterProduct), Align::Centre, Body);
    if (pageNumbers) {
        // The page number is right-aligned, ending 144 twips in from the page's right edge.
        footer.elements << text(ElementKind::PageNumber, width - 2304, 144, 2160, TextHeight, {},
                                Align::Right, Body);
    }
    return l;
}

// Built once, on the first call, in the order of ReportId's values, because the id is used as the
// array index. A new report needs its builder at the matching position here and a larger
// ReportCount.
const Layout& LayoutOf(ReportId id) {
    static const std::array<Layout, ReportCount> layouts{cropCost(), cropYield(), equip(),
                                                         vendors(), cropCostPerYield()};
    return layouts[static_cast<int>(id)];
}

} // namespace reports
