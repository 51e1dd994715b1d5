/*
 * The report preview window: a bar of page, zoom, print and export commands above a scroll area
 * holding a PageView that draws one page at a time. The constructor pages the rows once from the
 * layout and the row count; every later state change (page, zoom) goes through ShowPage or
 * SetZoom, which also refresh the view, since PageView reads page, scale and rows back from the
 * preview when it paints. Each command is a button plus a shortcut action that works only inside
 * the preview. Printing and PDF export run page by page under a Progress dialog that can cancel
 * them. Two helpers size and cascade a new window on the screen of another.
 */
#include "reports/reportpreview.h"

#include "reports/commandbar.h"
#include "reports/reportexport.h"
#include "shell/toolkit.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace reports {

// The page in view, drawn at the preview's zoom. It holds the keyboard focus in the
// preview, and to a screen reader it is the page's text.
class PageView : public QWidget {
  public:
    // Made without a parent; setWidget in the preview's constructor gives it one. It can be opaque
    // because paintEvent fills its whole rect with white before drawing.
    explicit PageView(ReportPreview* preview) : QWidget(nullptr), preview_(preview) {
        setObjectName(QStringLiteral("pageView"));
        setAccessibleName(QStringLiteral("Report page"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Says which page is in view and what it holds, in reading order.
    void Describe() {
        // The name carries the one-based page number and the description is PageText of that same
        // page, so both must be redone on every page change, as ShowPage does.
        const ReportPreview& p = *preview_;
        setAccessibleName(QStringLiteral("Report page %1 of %2").arg(p.Page() + 1).arg(p.Pages()));
        setAccessibleDescription(
            PageText(p.ReportLayout(), p.Rows(), p.Context(), p.Paging(), p.Page()));
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent described(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
    // The page's twips times Scale, rounded up: a landscape page at scale 0.05 becomes 792 by 612
    // pixels. Scale follows the viewport size for the fitting zooms, so this runs on zoom changes
    // and viewport resizes.
    void Resize() {
        const Layout& l = preview_->ReportLayout();
        const double s = preview_->Scale();
        resize(qCeil(l.pageWidth() * s), qCeil(l.pageHeight() * s));
        update();
    }

  protected:
    // Draws through a PainterSink at the preview's current scale, with the page's corner at the
    // widget's corner.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        PainterSink sink(painter, preview_->Scale());
        DrawPage(preview_->ReportLayout(), preview_->Rows(), preview_->Context(),
                 preview_->Paging(), preview_->Page(), sink);
    }

  private:
    // Not owned: the preview owns the scroll area, which owns this view.
    ReportPreview* preview_;
};

namespace {
QPageLayout::Orientation orientationOf(const Layout& layout) {
    return layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Shows, for example, 'The report could not be written to "file". reason' with a single OK button.
void failed(const QString& what, const QString& file, const QString& reason) {
    tk().MsgBox(QStringLiteral("The report could not be %1 \"%2\". %3").arg(what, file, reason),
                Buttons::Ok, Icon::Exclamation);
}
} // namespace

// `rows` must not be null, since its count is read here. The context gives the page total to page
// numbers ("N of M"), so it is set only once pagination_ exists.
ReportPreview::ReportPreview(const Layout& layout, std::shared_ptr<const ReportRows> rows,
                             QString title, QString date, QWidget* parent)
    : QWidget(parent), layout_(layout), rows_(std::move(rows)),
      pagination_(layout_, rows_->Count()) {
    context_ = {std::move(title), std::move(date), pagination_.Pages()};

    // Kept in bar_ so AddCommand can insert into it later.
    auto* bar = bar_ = new CommandBar;
    bar->addWidget(button("cmdFirst", "First", "First page", Qt::Key_Home, &ReportPreview::first));
    bar->addWidget(button("cmdPrevious", "Previous", "Previous page", Qt::Key_PageUp,
                          &ReportPreview::previous));
    pageBox_ = new QLineEdit;
    pageBox_->setObjectName(QStringLiteral("txtPage"));
    pageBox_->setAccessibleName(QStringLiteral("Page"));
    pageBox_->setToolTip(QStringLiteral("Page: type a page number and press Enter (Ctrl+G)"));
    pageBox_->setAlignment(Qt::AlignCenter);
    // Wide enough for "00000 / 00000", page numbers of up to five digits.
    pageBox_->setFixedWidth(
        pageBox_->fontMetrics().horizontalAdvance(QStringLiteral("00000 / 00000")) + 16);
    connect(pageBox_, &QLineEdit::returnPressed, this, &ReportPreview::pageTyped);
    auto* goTo = new QAction(this);
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // Only while the focus is in the preview, so two open previews do not fight over Ctrl+G.
    goTo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(goTo, &QAction::triggered, this, [this] {
        pageBox_->setFocus(Qt::ShortcutFocusReason);
        pageBox_->selectAll();
    });
    addAction(goTo);
    bar->addWidget(pageBox_);
    bar->addWidget(button("cmdNext", "Next", "Next page", Qt::Key_PageDown, &ReportPreview::next));
    bar->addWidget(button("cmdLast", "Last", "Last page", Qt::Key_End, &ReportPreview::last));
    bar->addSpacing(12);

    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom"));
    zoomBox_ = new QComboBox;
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    zoomBox_->addItems(
        {QStringLiteral("Whole Page"), QStringLiteral("Page Width"), QStringLiteral("100 %")});
    zoomBox_->setToolTip(
        QStringLiteral("Zoom: whole page (Ctrl+1), page width (Ctrl+2), 100 % (Ctrl+3)"));
    zoomLabel->setBuddy(zoomBox_);
    zoomBox_->setAccessibleName(QStringLiteral("Zoom"));
    // The item's index is taken as the Zoom itself, so the items must stay in Zoom's order: whole
    // page, page width, actual size.
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int index) { SetZoom(static_cast<Zoom>(index)); });
    for (int i = 0; i < 3; ++i) {
        auto* zoomKey = new QAction(this);
        // Qt::Key_1 to Key_3 are consecutive codes, so Ctrl+1, Ctrl+2 and Ctrl+3 choose items 0, 1
        // and 2.
        zoomKey->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + i)));
        zoomKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(zoomKey, &QAction::triggered, this, [this, i] { SetZoom(static_cast<Zoom>(i)); });
        addAction(zoomKey);
    }
    // The caption and its box stay together when the bar wraps.
    auto* zoom = new QWidget;
    auto* zoomRow = new QHBoxLayout(zoom);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->setSpacing(4);
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(zoomBox_);
    bar->addWidget(zoom);
    bar->addSpacing(12);
    bar->addWidget(button("cmdPrint", "Print...", "Print", QKeySequence(QKeySequence::Print),
                          &ReportPreview::Print));
    bar->addWidget(button("cmdExportPdf", "Export PDF...", "Export to a PDF file",
                          QKeySequence(Qt::CTRL | Qt::Key_E), &ReportPreview::ExportPdf));
    bar->addWidget(button("cmdExportCsv", "Export CSV...", "Export to a CSV file",
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                          &ReportPreview::ExportCsv));
    bar->addWidget(
        button("cmdExportXlsx", "Export Spreadsheet...", "Export to a spreadsheet (.xlsx) file",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), &ReportPreview::ExportXlsx));
    bar->addSpacing(12);
    // The spacing just added; AddCommand inserts before it, so added commands come after the
    // exports and before the gap and Close.
    end_ = bar->itemAt(bar->count() - 1);
    bar->addWidget(CloseButton(this, QStringLiteral("Close the preview")));

    view_ = new PageView(this);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("pageArea"));
    scroll_->setAccessibleName(QStringLiteral("Report pages"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(view_);
    // The fitting zooms depend on the viewport size, so its resizes are watched in eventFilter.
    scroll_->viewport()->installEventFilter(this);
    scroll_->setFocusProxy(view_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(bar);
    column->addWidget(scroll_, 1);
    // Focus given to the preview passes through the scroll area to the page view.
    setFocusProxy(scroll_);

    // The box shows the starting zoom; ShowPage(0) then fills the page box and the screen reader
    // text.
    zoomBox_->setCurrentIndex(static_cast<int>(zoom_));
    ShowPage(0);
}

ReportPreview::~ReportPreview() = default;

QPushButton* ReportPreview::button(const QString& name, const QString& caption, const QString& tip,
                                   const QKeySequence& key, void (ReportPreview::*slot)()) {
    // A member slot wrapped as a command, so both overloads share one body.
    return button(name, caption, tip, key, [this, slot] { (this->*slot)(); });
}

QPushButton* ReportPreview::AddCommand(const QString& name, const QString& caption,
                                       const QString& tip, const QKeySequence& key,
                                       std::function<void()> command) {
    QPushButton* b = button(name, caption, tip, key, std::move(command));
    bar_->insertWidget(bar_->indexOf(end_), b); // the Close button stays last
    return b;
}

QPushButton* ReportPreview::button(const QString& name, const QString& caption, const QString& tip,
                                   const QKeySequence& key, std::function<void()> command) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // "Print..." is read out as "Print".
    b->setAccessibleName(QString(caption).remove(QStringLiteral("...")));
    // For example "Print (Ctrl+P)", with the key as the platform writes it.
    b->setToolTip(QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText)));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, command);
    // The key works anywhere in the preview, also while the page has the focus.
    auto* action = new QAction(caption, this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The command was copied into the button's connection above, so it is moved only here, at its
    // last use.
    connect(action, &QAction::triggered, this, std::move(command));
    addAction(action);
    return b;
}

// At actual size a landscape page at 96 dots per inch is 15840 × 96 / 1440 = 1056 pixels wide,
// before the frames and the scroll bar are added.
QSize ReportPreview::sizeHint() const {
    // A whole page at its actual size, with the bar, the scroll bar and the frames.
    const double s = logicalDpiX() / 1440.0;
    const QMargins m = layout()->contentsMargins();
    const int frame = 2 * scroll_->frameWidth() + 8; // 8: the room Scale keeps free
    const int width =
        qCeil(layout_.pageWidth() * s) + frame + scroll_->verticalScrollBar()->sizeHint().width();
    const int height =
        qCeil(layout_.pageHeight() * s) + frame + bar_->sizeHint().height() + layout()->spacing();
    return QSize(std::max(width, bar_->sizeHint().width()), height).grownBy(m);
}

double ReportPreview::Scale() const {
    const QSize room = scroll_->viewport()->size() - QSize(8, 8);
    switch (zoom_) {
    case Zoom::WholePage:
        return std::max(0.01, std::min(double(room.width()) / layout_.pageWidth(),
                                       double(room.height()) / layout_.pageHeight()));
    case Zoom::PageWidth:
        return std::max(0.01,
                        double(room.width() - scroll_->verticalScrollBar()->sizeHint().width()) /
                            layout_.pageWidth());
    case Zoom::Actual:
        break;
    }
    return logicalDpiX() / 1440.0;
}

void ReportPreview::ShowPage(int page) {
    // A page out of range shows the nearest end instead.
    page_ = std::clamp(page, 0, Pages() - 1);
    pageBox_->setText(QStringLiteral("%1 / %2").arg(page_ + 1).arg(Pages()));
    view_->Describe();
    view_->update();
    // Each new page is shown from its top.
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::pageTyped() {
    bool ok = false;
    // Takes what comes before the slash, so both "7" and the shown "7 / 120" go to page 7. Text
    // that is not a number reshows the current page, which also restores the box's text.
    const int typed = pageBox_->text().section(QLatin1Char('/'), 0, 0).trimmed().toInt(&ok);
    ShowPage(ok ? typed - 1 : page_);
    pageBox_->selectAll();
}

void ReportPreview::SetZoom(Zoom zoom) {
    zoom_ = zoom;
    zoomBox_->setCurrentIndex(static_cast<int>(zoom));
    view_->Resize();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize &&
        zoom_ != Zoom::Actual) {
        view_->Resize();
    }
    return QWidget::eventFilter(watched, event);
}

// `from` and `to` are zero-based and inclusive. carryOn gets the pages already done before each
// page; a new page is asked for only between pages, as the device starts on one. False when
// cancelled or when a new page could not be started.
bool ReportPreview::WritePages(QPainter& painter, int from, int to, double scale,
                               const std::function<bool()>& newPage, const CarryOn& carryOn,
                               QPointF origin) const {
    PainterSink sink(painter, scale, origin);
    for (int page = from; page <= to; ++page) {
        if (carryOn && !carryOn(page - from)) {
            return false;
        }
        if (page > from && !newPage()) {
            return false;
        }
        DrawPage(layout_, *rows_, context_, pagination_, page, sink);
    }
    return true;
}

namespace {
// A long output (thousands of pages) shows how far it has come and can be cancelled.
class Progress {
  public:
    // Shows itself only after half a second, so short runs never flash a dialog. With auto close
    // and reset off, reaching the last value neither hides it nor clears a cancel.
    Progress(QWidget* parent, const QString& doing, int pages)
        : dialog_(parent), doing_(doing), pages_(pages) {
        dialog_.setWindowTitle(QStringLiteral("Tillora"));
        dialog_.setCancelButtonText(QStringLiteral("Cancel"));
        dialog_.setRange(0, pages);
        dialog_.setMinimumDuration(500);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
    }
    ReportPreview::CarryOn Step() {
        return [this](int done) {
            // The text and bar move every tenth page: at done 10 it reads "Printing page 11 of
            // 200...". Cancel is checked on every page.
            if (done % 10 == 0) {
                dialog_.setLabelText(
                    QStringLiteral("%1 page %2 of %3...").arg(doing_).arg(done + 1).arg(pages_));
                dialog_.setValue(done);
            }
            return !dialog_.wasCanceled();
        };
    }

  private:
    QProgressDialog dialog_;
    QString doing_;
    int pages_;
};
} // namespace

void ReportPreview::Print() {
    // Starts as US Letter in the report's orientation with all pages chosen; full page puts the
    // origin at the paper's corner, as PagePlacement expects.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(orientationOf(layout_));
    printer.setFullPage(true);
    printer.setDocName(windowTitle());
    printer.setFromTo(1, Pages());
    if (!tk().ChoosePrinter(this, printer)) {
        return;
    }
    int from = 0;
    int to = Pages() - 1;
    // The dialog's numbers are one-based and a "to" of 0 means the last page: from 3 to 0 of 10
    // pages prints indices 2 to 9.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, Pages() - 1);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, Pages() - 1);
    }
    Progress progress(this, QStringLiteral("Printing"), to - from + 1);
    tk().SetScreenPointer(Pointer::Hourglass);
    QPainter painter;
    if (!painter.begin(&printer)) {
        tk().SetScreenPointer(Pointer::Default);
        failed(QStringLiteral("printed on"), printer.printerName(),
               QStringLiteral("The printer is not ready."));
        return;
    }
    // The report's page fitted to the printer's paper and centred on it, should the user
    // have chosen another paper than the report's.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF target = PagePlacement(QRectF(QPointF(), paper.size()),
                                        QSizeF(layout_.pageWidth(), layout_.pageHeight()));
    // The scale is the placed page's width over the report's width in twips, so the page fits the
    // chosen paper.
    if (!WritePages(
            painter, from, to, target.width() / layout_.pageWidth(),
            [&] { return printer.newPage(); }, progress.Step(), target.topLeft())) {
        // A cancelled or failed run drops the whole job rather than printing part of it.
        printer.abort();
    }
    painter.end();
    tk().SetScreenPointer(Pointer::Default);
}

QString ReportPreview::suggestedFile(const QString& suffix) const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // The Documents folder, else the home folder, with the heading as the name: heading "Sales"
    // gives ".../Sales.pdf".
    return folder + QLatin1Char('/') + layout_.heading + QLatin1Char('.') + suffix;
}

void ReportPreview::ExportPdf() {
    QString file =
        tk().ChooseFile(this, FileMode::Save, QStringLiteral("Export PDF"),
                        suggestedFile(QStringLiteral("pdf")), QStringLiteral("PDF files (*.pdf)"));
    if (file.isEmpty()) {
        return;
    }
    Progress progress(this, QStringLiteral("Exporting"), Pages());
    tk().SetScreenPointer(Pointer::Hourglass);
    const Written written = WritePdf(file, progress.Step());
    tk().SetScreenPointer(Pointer::Default);
    // Only a failure is reported; any other outcome passes without a message.
    if (written == Written::Failed) {
        failed(QStringLiteral("written to"), file,
               QStringLiteral("Check the folder and try again."));
    }
}

void ReportPreview::ExportCsv() {
    QString file =
        tk().ChooseFile(this, FileMode::Save, QStringLiteral("Export CSV"),
                        suggestedFile(QStringLiteral("csv")), QStringLiteral("CSV files (*.csv)"));
    if (file.isEmpty()) {
        return;
    }
    tk().SetScreenPointer(Pointer::Hourglass);
    // The preview's own overload, given just the file name.
    const bool written = WriteCsv(file);
    tk().SetScreenPointer(Pointer::Default);
    if (!written) {
        failed(QStringLiteral("written to"), file,
               QStringLiteral("Check the folder and try again."));
    }
}

void ReportPreview::ExportXlsx() {
    QString file = tk().ChooseFile(this, FileMode::Save, QStringLiteral("Export Spreadsheet"),
                                   suggestedFile(QStringLiteral("xlsx")),
                                   QStringLiteral("Spreadsheets (*.xlsx)"));
    if (file.isEmpty()) {
        return;
    }
    tk().SetScreenPointer(Pointer::Hourglass);
    QString why;
    const bool written = WriteXlsx(file, layout_, *rows_, &why);
    tk().SetScreenPointer(Pointer::Default);
    if (!written) {
        failed(QStringLiteral("written to"), file,
               QStringLiteral("%1 Check the folder and try again.").arg(why));
    }
}

// Esc and Ctrl+W close `window` too, as actions that work only while the focus is inside it.
QPushButton* CloseButton(QWidget* window, const QString& tip) {
    auto* b = new QPushButton(QStringLiteral("Close"));
    b->setObjectName(QStringLiteral("cmdClose"));
    b->setAccessibleName(QStringLiteral("Close"));
    const QKeySequence key(Qt::CTRL | Qt::Key_W);
    b->setToolTip(QStringLiteral("%1 (Esc, %2)").arg(tip, key.toString(QKeySequence::NativeText)));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, window, &QWidget::close);
    for (const QKeySequence& k : {QKeySequence(Qt::Key_Escape), key}) {
        auto* action = new QAction(window);
        action->setShortcut(k);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(action, &QAction::triggered, window, &QWidget::close);
        window->addAction(action);
    }
    return b;
}

// The wanted size is cut to the room inside the frame, and kept at least 1 × 1. With 920 pixels
// free across and 240 down, there are 29 and 8 places 32 pixels apart; step 10 gives offsets 10 %
// 29 × 32 = 320 and 10 % 8 × 32 = 64. A negative step counts as 0.
QRect WindowPlace(const QSize& wanted, const QRect& available, const QMargins& frame, int step) {
    const QRect room = available.marginsRemoved(frame);
    const QSize size = wanted.boundedTo(room.size()).expandedTo(QSize(1, 1));
    // Each step 32 pixels down and right, back to the corner before the window would
    // leave the screen.
    const int stepSize = 32;
    auto offset = [&](int free) {
        return free > 0 ? stepSize * (std::max(step, 0) % (free / stepSize + 1)) : 0;
    };
    return {room.left() + offset(room.width() - size.width()),
            room.top() + offset(room.height() - size.height()), size.width(), size.height()};
}

// The screen of `near`, else the primary one; with no screen at all the window is left where it
// is.
void PlaceWindow(QWidget* window, const QWidget* near, int step) {
    QScreen* screen = near ? near->screen() : nullptr;
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    // The window manager's frame as it is around `near`; none before it is shown.
    QMargins frame;
    if (near && near->isVisible()) {
        const QRect outer = near->window()->frameGeometry();
        const QRect inner = near->window()->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    if (screen) {
        // On that screen first, so that the size hint counts that screen's dots per inch.
        window->setScreen(screen);
        window->setGeometry(
            WindowPlace(window->sizeHint(), screen->availableGeometry(), frame, step));
    }
}

} // namespace reports
