#pragma once

#include <QString>
#include <QVector>

#include <array>

// A banded report as data: page setup, five bands and their elements. Places and sizes
// are in twips (1440 per inch) from the left margin and from the top of the band.
namespace reports {

enum class BandKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
inline constexpr int BandCount = 5;

enum class ElementKind {
    Label,      // fixed text
    Field,      // a column of the current row
    Title,      // the report's title
    Date,       // today, in the regional long form
    PageNumber, // "N of M"
    Sum,        // a column summed over all rows
    HLine,      // from left to left + width at top
    VLine,      // from top to top + height at left
};

enum class Align { Left, Centre, Right };

enum class Format {
    General,      // the value's own text; dates in the regional short form, four-digit year
    Currency,     // $1,234.50 and ($12.00), whatever the region
    MonthDayYear, // MM/dd/yyyy, whatever the region
    Quantity,     // a number as General, to 15 significant digits: a sum of typed quantities
                  // shows 0.3, not the 0.30000000000000004 of adding 0.1 and 0.2
};

struct Font {
    double points = 8.25;
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

struct Element {
    ElementKind kind = ElementKind::Label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString text; // a label's text, or the column of a field or sum
    Align align = Align::Left;
    Format format = Format::General;
    Font font = {};
};

struct Band {
    int height = 0;
    QVector<Element> elements;
};

// One column of the grid: its caption in the page header and its field in the detail band.
struct Column {
    QString caption;
    int captionLeft, captionWidth;
    QString field;
    int fieldLeft, fieldWidth;
    Align align;
    Format format;
};

struct Layout {
    QString heading;
    bool landscape = true;
    int width = 0; // of the report, from the left margin
    int marginLeft = 400, marginRight = 500, marginTop = 500, marginBottom = 1000;
    std::array<Band, BandCount> bands;
    QVector<Column> columns; // the grid, also the columns of a CSV export

    const Band& band(BandKind kind) const { return bands[static_cast<int>(kind)]; }
    Band& band(BandKind kind) { return bands[static_cast<int>(kind)]; }
    // The page, in twips: US Letter in the report's orientation.
    int pageWidth() const { return landscape ? 15840 : 12240; }
    int pageHeight() const { return landscape ? 12240 : 15840; }
};

} // namespace reports
