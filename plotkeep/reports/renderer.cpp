/*
 * Lays a report out onto pages and draws them. Pagination uses the layout's fixed band heights and
 * the row count to work out how many rows each page takes and where the report footer falls.
 * DrawPage then walks one page's bands from top to bottom. It turns each element into text through
 * ValueFormat, fits it with FitAmount and FitText, and hands it to a PageSink. PainterSink scales
 * twips onto a painter's device, TextSink records lines of text, and ReadingSink lets PageText
 * collect a page's texts in reading order.
 */
#include "reports/renderer.h"

#include "shell/numbers.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace reports {

namespace {
// Every report is set in Arial (Liberation Sans stands in where Arial is not installed).
const QString Family = QStringLiteral("Arial");

int bandTotal(const Layout& l, BandKind kind) {
    return l.band(kind).height;
}
} // namespace

// ---------------------------------------------------------------- pagination

Pagination::Pagination(const Layout& l, int rows) : rows_(std::max(rows, 0)) {
    // The height every page has for rows and the report bands, once the margins and both page
    // bands are taken away.
    const int room = l.pageHeight() - l.marginTop - l.marginBottom -
                     bandTotal(l, BandKind::PageHeader) - bandTotal(l, BandKind::PageFooter);
    // The floor of one keeps a detail band of no height from dividing by zero; each row then
    // counts as one twip.
    const int detail = std::max(1, bandTotal(l, BandKind::Detail));
    const int reportHeader = bandTotal(l, BandKind::ReportHeader);
    perPage_ = std::max(1, room / detail);
    // The first page also holds the report header, so it may take fewer rows. Every page takes at
    // least one row, even when its bands overfill it.
    firstPage_ = std::max(1, (room - reportHeader) / detail);
    // Example: room 12000, detail 300 and header 600 give perPage_ 40 and firstPage_ 38. For 100
    // rows that is 1 + (62 + 39) / 40 = 3 pages, holding 38, 40 and 22 rows.
    pages_ = rows_ <= firstPage_ ? 1 : 1 + (rows_ - firstPage_ + perPage_ - 1) / perPage_;
    // The report footer follows the last row, or opens a page of its own when the last
    // page has no room left for it.
    const int lastRows = RowsOn(pages_ - 1);
    const int used = (pages_ == 1 ? reportHeader : 0) + lastRows * detail;
    // A page is added only when the last page has rows and there is a footer to place. With no
    // rows the footer stays on the single page.
    if (used + bandTotal(l, BandKind::ReportFooter) > room && lastRows > 0 &&
        bandTotal(l, BandKind::ReportFooter) > 0) {
        ++pages_;
        // On the added page the footer sits right under the page header. RowsOn gives that page 0
        // rows, because FirstRow clamps its start to rows_.
        footerTop_ = l.marginTop + bandTotal(l, BandKind::PageHeader);
    } else {
        // The report header counts only when everything is on page 0, as DrawPage steps past it
        // only there.
        footerTop_ = l.marginTop + bandTotal(l, BandKind::PageHeader) + used;
    }
}

int Pagination::FirstRow(int page) const {
    if (page <= 0) {
        return 0;
    }
    // Page 1 starts after the first page's rows, and each later page starts perPage_ rows on. A
    // page past the end starts at rows_.
    return std::min(rows_, firstPage_ + (page - 1) * perPage_);
}

int Pagination::RowsOn(int page) const {
    if (page < 0) {
        return 0;
    }
    const int first = FirstRow(page);
    const int capacity = page == 0 ? firstPage_ : perPage_;
    // A page past the last row gets 0, and no page gets more than its capacity.
    return std::clamp(rows_ - first, 0, capacity);
}

// ---------------------------------------------------------------- sinks

PageSink::~PageSink() = default;

// Only the family and style are set here. PainterSink sizes the font in points for its device;
// metricsOf sizes it in pixels.
QFont ReportFont(const Font& font) {
    QFont f(Family);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

PainterSink::PainterSink(QPainter& painter, double scale, QPointF origin)
    : painter_(painter), scale_(scale), origin_(origin) {
    // A rule of 0.75 point, at least one device pixel.
    QPen pen(Qt::black);
    // 15 twips is 0.75 point, and scale_ is device units per twip.
    pen.setWidthF(std::max(1.0, 15 * scale_));
    painter_.setPen(pen);
}

QRectF PainterSink::place(const QRect& box) const {
    return {origin_.x() + box.left() * scale_, origin_.y() + box.top() * scale_,
            box.width() * scale_, box.height() * scale_};
}

void PainterSink::Text(const QRect& box, Align align, const Font& font, const QString& text) {
    // font_ starts at -1 points, so the first Text always sets a font. After that the painter's
    // font changes only when an element's font does.
    if (!(font == font_)) {
        font_ = font;
        QFont f = ReportFont(font);
        // An em of `points` points is points * 20 twips; the device counts its own dots
        // per inch.
        const int dpi = painter_.device() ? painter_.device()->logicalDpiY() : 96;
        // Example: 10 points on a 1200 dpi PDF at scale 1200/1440 gives 200 * 0.833 * 72 / 1200 =
        // 10 points, an em of 166.7 dots.
        f.setPointSizeF(font.points * 20 * scale_ * 72 / dpi);
        painter_.setFont(f);
    }
    // Any other Align value centres the text.
    const int h = align == Align::Left    ? Qt::AlignLeft
                  : align == Align::Right ? Qt::AlignRight
                                          : Qt::AlignHCenter;
    painter_.drawText(place(box), h | Qt::AlignTop | Qt::TextSingleLine, text);
}

void PainterSink::Line(const QPoint& from, const QPoint& to) {
    painter_.drawLine(QPointF(origin_.x() + from.x() * scale_, origin_.y() + from.y() * scale_),
                      QPointF(origin_.x() + to.x() * scale_, origin_.y() + to.y() * scale_));
}

void TextSink::Text(const QRect& box, Align align, const Font& font, const QString& text) {
    static const char* aligns[] = {"left", "centre", "right"};
    QString style;
    if (font.bold) {
        style += QLatin1String(" bold");
    }
    if (font.italic) {
        style += QLatin1String(" italic");
    }
    // The style words join the align word directly, as in "text 100 200 1440 right bold 9|$12.00".
    // The text goes in last, so a "%" inside it is never taken as a placeholder.
    lines << QStringLiteral("text %1 %2 %3 %4%5 %6|%7")
                 .arg(box.left())
                 .arg(box.top())
                 .arg(box.width())
                 .arg(QLatin1String(aligns[static_cast<int>(align)]), style)
                 .arg(font.points)
                 .arg(text);
}

void TextSink::Line(const QPoint& from, const QPoint& to) {
    lines << QStringLiteral("line %1 %2 %3 %4").arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y());
}

// ---------------------------------------------------------------- values

ValueFormat::ValueFormat() : list_(std::make_unique<ListFormat>()) {}
ValueFormat::~ValueFormat() = default;

// Example: -123456789 cents gives whole 1234567 and rest 89. Commas go in every three digits from
// the right, never in front, so the result is "($1,234,567.89)".
QString ValueFormat::Currency(qint64 cents) {
    const bool negative = cents < 0;
    const qint64 whole = (negative ? -cents : cents) / 100;
    const qint64 rest = (negative ? -cents : cents) % 100;
    QString digits = QString::number(whole);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QLatin1Char(','));
    }
    const QString amount = QStringLiteral("$%1.%2").arg(digits).arg(rest, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('(') + amount + QLatin1Char(')') : amount;
}

QString ValueFormat::Text(const QVariant& value, Format format) const {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
        if (format == Format::Quantity) {
            // Rounding to 15 significant digits drops the binary noise of summed quantities, so
            // 0.1 + 0.2 shows as 0.3.
            return list_->Number(QString::number(value.toDouble(), 'g', 15).toDouble());
        }
        return format == Format::Currency ? Currency(Cents(value.toDouble()))
                                          : list_->Number(value.toDouble());
    case QMetaType::QDate:
        // A date in any other format takes the region's short form from ListFormat.
        return format == Format::MonthDayYear
                   ? value.toDate().toString(QStringLiteral("MM/dd/yyyy"))
                   : list_->ShortDate(value.toDate());
    // Other types, integers included, show as QVariant's own text.
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------- fitting

namespace {
// Measured with an em of points * 20 pixels, so that a pixel is a twip.
const QFontMetricsF& metricsOf(const Font& font) {
    // A deque keeps the references already returned valid as entries are appended. The cache is
    // searched linearly and never shrinks.
    static thread_local std::deque<std::pair<Font, QFontMetricsF>> cache;
    auto it = std::find_if(cache.begin(), cache.end(),
                           [&](const auto& entry) { return entry.first == font; });
    if (it == cache.end()) {
        QFont f = ReportFont(font);
        f.setPixelSize(qRound(font.points * 20));
        cache.emplace_back(font, QFontMetricsF(f));
        it = cache.end() - 1;
    }
    return it->second;
}
} // namespace

Font FitAmount(const QString& text, Font font, int width) {
    const double full = font.points;
    // The size drops half a point at a time and never goes below two thirds. A 9 point font goes
    // 8.5, 8, 7.5, 7, 6.5, 6 and stops. The returned font may still be too wide, and DrawPage then
    // cuts the text plainly.
    while (metricsOf(font).horizontalAdvance(text) > width && font.points > full * 2 / 3) {
        font.points = std::max(full * 2 / 3, font.points - 0.5);
    }
    return font;
}

QString FitText(const QString& text, const Font& font, int width, Cut cut) {
    const QFontMetricsF& metrics = metricsOf(font);
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString end = cut == Cut::Ellipsis ? QStringLiteral("\u2026") : QString();
    // The longest beginning that fits with its end, by halving. Blanks before the "…" go:
    // "Heirloom …" would look like a word left out.
    auto withEnd = [&](qsizetype n) {
        QString head = text.left(n);
        if (!end.isEmpty()) {
            while (!head.isEmpty() && head.back().isSpace()) {
                head.chop(1);
            }
        }
        return head + end;
    };
    qsizetype low = 0;
    // high starts one short of the whole text, which is already known not to fit. A low of 0 means
    // the end alone.
    qsizetype high = text.size() - 1;
    while (low < high) {
        // Rounding mid up lets low = mid always move, so the loop ends.
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(withEnd(mid)) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    const QString fitted = withEnd(low);
    // A field too narrow even for the "…" alone shows nothing rather than spill over.
    return metrics.horizontalAdvance(fitted) <= width ? fitted : QString();
}

// ---------------------------------------------------------------- pages

namespace {

// Element places are relative to the band and are offset by left and top. Lines are always drawn;
// other elements go through textOf, and empty texts are skipped.
void drawBand(const Band& band, int left, int top, PageSink& sink,
              const std::function<QString(const Element&)>& textOf) {
    for (const Element& e : band.elements) {
        switch (e.kind) {
        case ElementKind::HLine:
            sink.Line({left + e.left, top + e.top}, {left + e.left + e.width, top + e.top});
            break;
        case ElementKind::VLine:
            sink.Line({left + e.left, top + e.top}, {left + e.left, top + e.top + e.height});
            break;
        default: {
            QString text = textOf(e);
            if (text.isEmpty()) {
                break;
            }
            const Font font =
                e.format == Format::Currency ? FitAmount(text, e.font, e.width) : e.font;
            text = FitText(text, font, e.width,
                           e.format == Format::Currency ? Cut::Plain : Cut::Ellipsis);
            sink.Text(QRect(left + e.left, top + e.top, e.width, e.height), e.align, font, text);
            break;
        }
        }
    }
}

} // namespace

void DrawPage(const Layout& l, const ReportRows& rows, const PageContext& context,
              const Pagination& pagination, int page, PageSink& sink) {
    // Static, so its ListFormat is built once for every page drawn.
    static const ValueFormat values;
    const int left = l.marginLeft;
    const int pageNumber = page + 1;
    // Texts that do not depend on a row. They serve every band, and also the detail band's
    // elements that are not fields.
    auto fixed = [&](const Element& e) -> QString {
        switch (e.kind) {
        case ElementKind::Label:
            return e.text;
        case ElementKind::Title:
            return context.title;
        case ElementKind::Date:
            return context.date;
        case ElementKind::PageNumber:
            // The total is context.pages, not the pagination's own count.
            return QStringLiteral("%1 of %2").arg(pageNumber).arg(context.pages);
        case ElementKind::Sum: {
            const int column = rows.Column(e.text);
            // Currency totals come from whole cents through the static Currency and skip the
            // double path.
            return e.format == Format::Currency ? ValueFormat::Currency(rows.SumCents(column))
                                                : values.Text(rows.Sum(column), e.format);
        }
        default:
            return {};
        }
    };

    int top = l.marginTop;
    if (page == 0) {
        // The report header has no height in these layouts; drawn for completeness.
        drawBand(l.band(BandKind::ReportHeader), left, top, sink, fixed);
    }
    drawBand(l.band(BandKind::PageHeader), left, top, sink, fixed);
    top += l.band(BandKind::PageHeader).height;
    // Page 0's rows start below both header bands, matching firstPage_ in Pagination.
    if (page == 0) {
        top += l.band(BandKind::ReportHeader).height;
    }

    const Band& detail = l.band(BandKind::Detail);
    // The row column of each detail element, looked up once per page rather than once per row; -1
    // marks elements that are not fields.
    QVector<int> columnOf;
    for (const Element& e : detail.elements) {
        columnOf << (e.kind == ElementKind::Field ? rows.Column(e.text) : -1);
    }
    const int first = pagination.FirstRow(page);
    const int count = pagination.RowsOn(page);
    for (int r = first; r < first + count; ++r) {
        drawBand(detail, left, top, sink, [&](const Element& e) -> QString {
            if (e.kind != ElementKind::Field) {
                return fixed(e);
            }
            // The index comes from the element's address. This works because drawBand passes
            // references from this same band's elements vector.
            const int column = columnOf[static_cast<int>(&e - detail.elements.constData())];
            return values.Text(rows.Value(r, column), e.format);
        });
        top += detail.height;
    }

    // The report footer goes at the top Pagination computed, and only on the last page, which may
    // hold no rows.
    if (page == pagination.Pages() - 1) {
        drawBand(l.band(BandKind::ReportFooter), left, pagination.ReportFooterTop(), sink, fixed);
    }
    const Band& footer = l.band(BandKind::PageFooter);
    // The page footer is pinned above the bottom margin whatever the number of rows.
    drawBand(footer, left, l.pageHeight() - l.marginBottom - footer.height, sink, fixed);
}

namespace {
// Collects a page's texts with their places, for PageText.
class ReadingSink : public PageSink {
  public:
    void Text(const QRect& box, Align, const Font&, const QString& text) override {
        texts.push_back({box.top(), box.left(), text});
    }
    void Line(const QPoint&, const QPoint&) override {}
    struct Placed {
        int top, left;
        QString text;
    };
    std::vector<Placed> texts;
};
} // namespace

QString PageText(const Layout& layout, const ReportRows& rows, const PageContext& context,
                 const Pagination& pagination, int page) {
    ReadingSink sink;
    DrawPage(layout, rows, context, pagination, page, sink);
    // Stable, so that texts at one place keep the order they are drawn in.
    std::stable_sort(sink.texts.begin(), sink.texts.end(), [](const auto& a, const auto& b) {
        // Texts whose tops differ even by one twip fall on separate lines.
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    QString out;
    int top = -1;
    for (const auto& t : sink.texts) {
        if (top >= 0) {
            // A tab separates texts that share a top, a newline starts a new top, and nothing
            // comes before the first text.
            out += t.top == top ? QLatin1Char('\t') : QLatin1Char('\n');
        }
        top = t.top;
        out += t.text;
    }
    return out;
}

QRectF PagePlacement(const QRectF& paper, const QSizeF& page) {
    // An empty page size takes the whole paper, since it cannot be scaled.
    if (page.isEmpty()) {
        return paper;
    }
    // Example: a 1100 by 850 page on 850 by 1100 paper scales to 850 by 656.8 and is moved down
    // (1100 - 656.8) / 2 = 221.6.
    const QSizeF fitted = page.scaled(paper.size(), Qt::KeepAspectRatio);
    return {paper.left() + (paper.width() - fitted.width()) / 2,
            paper.top() + (paper.height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

} // namespace reports
