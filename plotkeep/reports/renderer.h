#pragma once

#include "reports/reportlayout.h"
#include "reports/reportrows.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <memory>

class QPainter;
class ListFormat;

namespace reports {

// Where each page's rows fall, from the row count alone: every band has a fixed height,
// so the page count is known before anything is drawn.
class Pagination {
  public:
    Pagination(const Layout& layout, int rows);
    int Pages() const { return pages_; }
    int RowsPerPage() const { return perPage_; }
    int FirstRow(int page) const; // page counts from 0
    int RowsOn(int page) const;
    // The report footer's top on the last page, from the page's top edge.
    int ReportFooterTop() const { return footerTop_; }

  private:
    int rows_, perPage_, firstPage_, pages_, footerTop_;
};

// What a page is drawn onto. Places are in twips from the page's top left corner.
class PageSink {
  public:
    virtual ~PageSink();
    // `text` already fits `box`; it is drawn at the box's top.
    virtual void Text(const QRect& box, Align align, const Font& font, const QString& text) = 0;
    virtual void Line(const QPoint& from, const QPoint& to) = 0;
};

// Draws onto a painter: a screen, a printer or a PDF file. `scale` is device units per
// twip; `origin` is where the page's corner falls on the device.
class PainterSink : public PageSink {
  public:
    PainterSink(QPainter& painter, double scale, QPointF origin = {});
    void Text(const QRect& box, Align align, const Font& font, const QString& text) override;
    void Line(const QPoint& from, const QPoint& to) override;

  private:
    QRectF place(const QRect& box) const;
    QPainter& painter_;
    double scale_;
    QPointF origin_;
    Font font_{-1, false, false};
};

// Writes what a page holds as lines of text, for tests and for a look without a screen:
//   text LEFT TOP WIDTH ALIGN [bold] [italic] POINTS|text
//   line X1 Y1 X2 Y2
class TextSink : public PageSink {
  public:
    void Text(const QRect& box, Align align, const Font& font, const QString& text) override;
    void Line(const QPoint& from, const QPoint& to) override;
    QStringList lines;
};

// What a report shows besides its rows.
struct PageContext {
    QString title; // the owner's name
    QString date;  // today in the regional long form
    int pages = 1;
};

// The texts of a report's values.
class ValueFormat {
  public:
    ValueFormat();
    ~ValueFormat();
    QString Text(const QVariant& value, Format format) const;
    static QString Currency(qint64 cents);

  private:
    std::unique_ptr<ListFormat> list_;
};

// How a text too long for its field ends at the field's edge.
enum class Cut {
    Ellipsis, // with "…", so that a reader sees the text goes on
    Plain     // at the last character that fits
};
// `text` as it fits `width` twips in `font`: whole when it fits, else its longest beginning
// that fits together with the end the cut asks for.
QString FitText(const QString& text, const Font& font, int width, Cut cut = Cut::Ellipsis);
// An amount is never cut, which would print another amount: it is set smaller until it
// fits (down to two thirds of its size, and only then cut plainly). Returns the font it
// fits in.
Font FitAmount(const QString& text, Font font, int width);
// The family and style of a report element's font (the size is the device's affair).
QFont ReportFont(const Font& font);

// Draws one page (from 0) of the report.
void DrawPage(const Layout& layout, const ReportRows& rows, const PageContext& context,
              const Pagination& pagination, int page, PageSink& sink);

// A page's texts in reading order, for a screen reader: one line per row of the page, top
// to bottom, its texts left to right and separated by tabs.
QString PageText(const Layout& layout, const ReportRows& rows, const PageContext& context,
                 const Pagination& pagination, int page);

// Where a page of `page` size falls on `paper` (both in device units): as large as the
// paper allows with its proportions kept, and centred on the paper.
QRectF PagePlacement(const QRectF& paper, const QSizeF& page);

} // namespace reports
