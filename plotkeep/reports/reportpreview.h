#pragma once

#include "reports/layouts.h"
#include "reports/renderer.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLayoutItem;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace reports {

class CommandBar;
class PageView;

// A report on screen, in a window of its own: pages through it, zooms, prints it and exports
// it to PDF, CSV or a spreadsheet. Only the page in view is drawn, so the first page shows at
// once however long the report.
class ReportPreview : public QWidget {
    Q_OBJECT
  public:
    enum class Zoom { WholePage, PageWidth, Actual };

    ReportPreview(const Layout& layout, std::shared_ptr<const ReportRows> rows, QString title,
                  QString date, QWidget* parent = nullptr);
    ~ReportPreview() override;

    int Page() const { return page_; } // from 0
    int Pages() const { return pagination_.Pages(); }
    void ShowPage(int page);
    void SetZoom(Zoom zoom);
    Zoom CurrentZoom() const { return zoom_; }
    // Device units per twip at the current zoom.
    double Scale() const;

    const Layout& ReportLayout() const { return layout_; }
    const ReportRows& Rows() const { return *rows_; }
    const PageContext& Context() const { return context_; }
    const Pagination& Paging() const { return pagination_; }

    // The commands behind the buttons; each asks through the toolkit's dialogs.
    void Print();
    void ExportPdf();
    void ExportCsv();
    void ExportXlsx();

    // Asked before each page is written (with the count of pages done); false stops.
    using CarryOn = std::function<bool(int done)>;
    enum class Written { Done, Failed, Cancelled };

    // Writes pages [from, to] (from 0) to a painter's device, one page after another, each
    // page's corner at `origin`; false when `carryOn` or the device stopped it.
    bool WritePages(QPainter& painter, int from, int to, double scale,
                    const std::function<bool()>& newPage, const CarryOn& carryOn = {},
                    QPointF origin = {}) const;
    // The report's grid as CSV (see reports::Csv).
    QByteArray Csv() const;
    // The file appears whole or not at all: it is written beside and renamed at the end.
    Written WritePdf(const QString& file, const CarryOn& carryOn = {}) const;
    bool WriteCsv(const QString& file) const;

    // What a report adds of its own: a button after the others, its key working anywhere
    // in the preview, and pages that follow the report's in the PDF export, each drawn
    // into the whole page (device units).
    QPushButton* AddCommand(const QString& name, const QString& caption, const QString& tip,
                            const QKeySequence& key, std::function<void()> command);
    using PageDrawer = std::function<void(QPainter& painter, const QRectF& page)>;
    void AddPdfPage(PageDrawer draw) { pdfPages_ << std::move(draw); }

    // Large enough for a whole page at its actual size.
    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton* button(const QString& name, const QString& caption, const QString& tip,
                        const QKeySequence& key, void (ReportPreview::*slot)());
    QPushButton* button(const QString& name, const QString& caption, const QString& tip,
                        const QKeySequence& key, std::function<void()> command);
    void first() { ShowPage(0); }
    void previous() { ShowPage(page_ - 1); }
    void next() { ShowPage(page_ + 1); }
    void last() { ShowPage(Pages() - 1); }
    void pageTyped();
    void refreshView();
    QString suggestedFile(const QString& suffix) const;

    Layout layout_;
    std::shared_ptr<const ReportRows> rows_;
    PageContext context_;
    Pagination pagination_;
    int page_ = 0;
    Zoom zoom_ = Zoom::PageWidth;

    QVector<PageDrawer> pdfPages_;

    CommandBar* bar_;
    QLayoutItem* end_; // the room between the commands and the Close button
    QLineEdit* pageBox_;
    QComboBox* zoomBox_;
    QScrollArea* scroll_;
    PageView* view_;
};

// A Close button for a window of the reports; Escape and Ctrl+W close the window as well.
QPushButton* CloseButton(QWidget* window, const QString& tip);

// Where a window of the reports opens on a screen's free area (`available`): as large as
// `wanted` (its inside), but with the window manager's `frame` around it never beyond the
// area; `step` places down and right of the area's corner, back at the corner when the next
// step would leave the area.
QRect WindowPlace(const QSize& wanted, const QRect& available, const QMargins& frame, int step);
// Sizes and places `window` (not yet shown) at its size hint by WindowPlace, on the screen
// of `near` (the primary screen without one) and with the frame `near`'s window has.
void PlaceWindow(QWidget* window, const QWidget* near, int step);

} // namespace reports
