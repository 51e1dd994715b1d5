/*
 * Turns the rows of the crop cost per yield unit report into one crop's chart and shows it three
 * ways: in a window, as a PNG file and as a page of the preview's PDF. ChartCrops lists the crops
 * that can be charted. ChartData gathers one crop's values into a grid of seasons by yield unit,
 * and MakeChart builds a Qt chart from that grid for both the window and DrawChart. The window
 * keeps the grid of its current crop in data_, so tooltips, the PNG and the screen-reader text
 * read the same values the bars show. AttachCostChart wires the window and the PDF page into a
 * preview, and both share a pointer that tracks the open window.
 */
#include "reports/costchart.h"

#include "reports/renderer.h"
#include "reports/reportpreview.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QAccessible>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace reports {

namespace {
// Used as the season of rows whose Season is empty or null, so those rows still get their own
// category on the axis.
const QString NoDate = QStringLiteral("no date");

QString money(double value) {
    return ValueFormat::Currency(Cents(value));
}

QString seasonOf(const ReportRows& rows, int row) {
    const QString season = rows.Value(row, rows.Column(QStringLiteral("Season"))).toString();
    return season.isEmpty() ? NoDate : season;
}
} // namespace

// A crop is listed once, at its first row with a non-null cost. Crops where every row lacks a cost
// are left out, so the list is empty when no planting has a yield. Names are compared exactly,
// case included.
QStringList ChartCrops(const ReportRows& rows) {
    const int crop = rows.Column(QStringLiteral("CropName"));
    const int cost = rows.Column(QStringLiteral("CostPerUnit"));
    QStringList crops;
    for (int r = 0; r < rows.Count(); ++r) {
        const QString name = rows.Value(r, crop).toString();
        if (!rows.Value(r, cost).isNull() && !crops.contains(name)) {
            crops << name;
        }
    }
    return crops;
}

// Keeps values and seasons aligned: each new season appends an empty entry to every existing
// series, and a new series starts with one entry per season seen so far. Example for rows 2020 bu,
// 2020 no yield, 2021 bu: seasons is [2020] and bu is [v1]; the no-yield row adds nothing; 2021
// makes bu [v1, empty], then its row fills the last entry to give [v1, v2].
CostChartData ChartData(const ReportRows& rows, const QString& crop) {
    const int name = rows.Column(QStringLiteral("CropName"));
    const int unit = rows.Column(QStringLiteral("YieldUnit"));
    const int cost = rows.Column(QStringLiteral("CostPerUnit"));
    CostChartData data{crop, {}, {}};
    // The report's rows come by crop, season and unit: seasons in order, and a season
    // without a yield still has its place, empty.
    for (int r = 0; r < rows.Count(); ++r) {
        if (rows.Value(r, name).toString() != crop) {
            continue;
        }
        const QString season = seasonOf(rows, r);
        if (!data.seasons.contains(season)) {
            data.seasons << season;
            for (CostSeries& s : data.series) {
                s.values << std::nullopt;
            }
        }
        const QVariant value = rows.Value(r, cost);
        if (value.isNull()) {
            continue; // the line of plantings without a yield
        }
        const QString unitName = rows.Value(r, unit).toString();
        auto s = std::find_if(data.series.begin(), data.series.end(),
                              [&](const CostSeries& c) { return c.unit == unitName; });
        // A unit first met in a later season starts with empty entries for the seasons before it,
        // and its own season's entry is filled just below.
        if (s == data.series.end()) {
            data.series << CostSeries{unitName,
                                      QVector<std::optional<double>>(data.seasons.size())};
            s = data.series.end() - 1;
        }
        // Given the rows' order, the row's season is the last one in the list, so its value goes
        // to the last entry. If a unit appeared twice in one season, the later row's value would
        // stay.
        s->values.last() = value.toDouble();
    }
    return data;
}

namespace {
// An empty crop name, which is what the window holds when no crop has a cost, gets the placeholder
// title.
QString titleOf(const CostChartData& data) {
    return data.crop.isEmpty() ? QStringLiteral("No crop has a yield recorded")
                               : QStringLiteral("%1: cost per yield unit by season").arg(data.crop);
}
} // namespace

// Each series adds a line of the form "unit: season amount; season amount.", with "no yield" for
// an empty entry. The inner loop stops at the shorter of the values and the seasons.
QString ChartText(const CostChartData& data) {
    QString text = titleOf(data) + QLatin1Char('.');
    for (const CostSeries& s : data.series) {
        QStringList values;
        for (int i = 0; i < s.values.size() && i < data.seasons.size(); ++i) {
            values << data.seasons[i] + QLatin1Char(' ') +
                          (s.values[i] ? money(*s.values[i]) : QStringLiteral("no yield"));
        }
        text += QStringLiteral("\n%1: %2.").arg(s.unit, values.join(QStringLiteral("; ")));
    }
    return text;
}

// The caller owns the returned chart, and the chart owns its series, sets and axes once they are
// added. Each call builds a new chart, so the window can swap charts per crop and DrawChart can
// draw a throwaway copy.
QChart* MakeChart(const CostChartData& data) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(titleOf(data));
    QFont title = chart->titleFont();
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setBold(true);
    chart->setTitleFont(title);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* series = new QBarSeries;
    // Both bounds start at zero, so the value axis always includes zero, even when every cost is
    // positive.
    double low = 0;
    double high = 0;
    for (const CostSeries& s : data.series) {
        auto* set = new QBarSet(s.unit);
        // An empty season is drawn as a zero bar, so each set keeps one bar per season and stays
        // in line with the category axis.
        for (const std::optional<double>& v : s.values) {
            *set << v.value_or(0);
            low = std::min(low, v.value_or(0));
            high = std::max(high, v.value_or(0));
        }
        series->append(set);
    }
    chart->addSeries(series);

    auto* seasons = new QBarCategoryAxis;
    seasons->append(data.seasons);
    seasons->setTitleText(QStringLiteral("Season (year planted)"));
    chart->addAxis(seasons, Qt::AlignBottom);
    series->attachAxis(seasons);

    auto* cost = new QValueAxis;
    cost->setTitleText(QStringLiteral("Cost per yield unit"));
    cost->setLabelFormat(QStringLiteral("$%.2f"));
    // Leaves a tenth of headroom above the tallest bar: a top value of 12 gives a range of 0 to
    // 13.2 before nice numbers round it. When all values are zero or missing, low equals high and
    // the range becomes 0 to 1 instead of an empty range.
    cost->setRange(low, high > low ? high * 1.1 : low + 1);
    cost->applyNiceNumbers();
    chart->addAxis(cost, Qt::AlignLeft);
    series->attachAxis(cost);
    return chart;
}

void DrawChart(QPainter& painter, const QRectF& target, const CostChartData& data) {
    // Laid out at a screen's size and scaled to the target, so that texts keep their
    // proportion to the bars on a page as on the screen.
    const double width = 900;
    // The logical height keeps the target's aspect ratio: a 1200 by 800 target gives a 900 by 600
    // scene, which is drawn scaled by 4/3.
    const QRectF logical(0, 0, width, width * target.height() / target.width());
    // The scene takes the chart and deletes it when the scene goes out of scope at return, so each
    // draw leaves no chart behind.
    QGraphicsScene scene;
    QChart* chart = MakeChart(data);
    scene.addItem(chart);
    chart->setGeometry(logical);
    // Saving and restoring keeps the antialiasing hint from carrying over to whatever else the
    // caller paints, such as the rest of a PDF.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, logical);
    painter.restore();
}

CostChart::CostChart(std::shared_ptr<const ReportRows> rows, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)) {
    setObjectName(QStringLiteral("frmCostChart"));
    setWindowTitle(QString::fromLatin1(app::Title) +
                   QStringLiteral(" - Crop Cost per Yield Unit Chart"));

    auto* cropLabel = new QLabel(QStringLiteral("&Crop"));
    crops_ = new QComboBox;
    crops_->setObjectName(QStringLiteral("cboCrop"));
    crops_->setAccessibleName(QStringLiteral("Crop"));
    crops_->setToolTip(QStringLiteral("The crop whose seasons the chart shows (Alt+C)"));
    // The items are added before the signal is connected, because adding the first item changes
    // the current text while view_ does not exist yet. The first chart is drawn explicitly at the
    // end of the constructor.
    crops_->addItems(ChartCrops(*rows_));
    crops_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cropLabel->setBuddy(crops_);
    connect(crops_, &QComboBox::currentTextChanged, this, &CostChart::ShowCrop);

    auto* png = new QPushButton(QStringLiteral("Export PNG..."));
    png->setObjectName(QStringLiteral("cmdExportPng"));
    png->setAccessibleName(QStringLiteral("Export PNG"));
    const QKeySequence key(Qt::CTRL | Qt::Key_E);
    png->setToolTip(QStringLiteral("Export the chart to a PNG file (%1)")
                        .arg(key.toString(QKeySequence::NativeText)));
    png->setAutoDefault(false);
    QPushButton* close = CloseButton(this, QStringLiteral("Close the chart"));
    connect(png, &QPushButton::clicked, this, &CostChart::ExportPng);
    auto* action = new QAction(this);
    action->setShortcut(key);
    // The shortcut acts only while focus is in this window or one of its children.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, &CostChart::ExportPng);
    addAction(action);

    view_ = new QChartView;
    view_->setObjectName(QStringLiteral("chartView"));
    view_->setAccessibleName(QStringLiteral("Chart"));
    view_->setRenderHint(QPainter::Antialiasing);

    auto* bar = new QHBoxLayout;
    bar->addWidget(cropLabel);
    bar->addWidget(crops_);
    bar->addSpacing(12);
    bar->addWidget(png);
    bar->addStretch(1);
    bar->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(bar);
    column->addWidget(view_, 1);
    // Focusing the window, as AttachCostChart does when it opens it, puts the focus in the crop
    // list.
    setFocusProxy(crops_);

    // With no crops the current text is empty, and the window shows the placeholder title over an
    // empty chart.
    ShowCrop(crops_->currentText());
}

CostChart::~CostChart() = default;

QString CostChart::Crop() const {
    return crops_->currentText();
}

QChart* CostChart::Chart() const {
    return view_->chart();
}

// Called from outside with any name, or from the combo's signal. For a name not in the
// non-editable list, setCurrentText leaves the selection as it is, so no signal fires and the
// chart stays the same.
void CostChart::ShowCrop(const QString& crop) {
    if (crops_->currentText() != crop) {
        crops_->setCurrentText(crop); // comes back here through the signal
        return;
    }
    // The data is kept so that hover tooltips, Image and the accessible text read the values
    // behind the bars now shown.
    data_ = ChartData(*rows_, crop);
    QChart* old = view_->chart();
    QChart* chart = MakeChart(data_);
    // Hover is wired for each new chart. These connections go away with the series when that chart
    // is later deleted.
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(s)) {
            connect(bars, &QBarSeries::hovered, this,
                    [this](bool on, int index, QBarSet* set) { hovered(on, index, set->label()); });
        }
    }
    view_->setChart(chart);
    // The view does not delete a chart it lets go, so the old one is deleted here, only after the
    // view already holds the new one.
    delete old;
    // To a screen reader the chart is its series and their values.
    view_->setAccessibleDescription(ChartText(data_));
    // Tells assistive tools that the description changed, so a screen reader picks up the new
    // crop's values.
    QAccessibleEvent described(view_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

// The unit comes from the hovered set's label, so the series is looked up by unit. The index is
// the season's position, and it also fits seasons because every series has exactly one value per
// season.
void CostChart::hovered(bool on, int index, const QString& unit) {
    if (!on) {
        QToolTip::hideText();
        return;
    }
    auto s = std::find_if(data_.series.cbegin(), data_.series.cend(),
                          [&](const CostSeries& c) { return c.unit == unit; });
    if (s == data_.series.cend() || index < 0 || index >= s->values.size()) {
        return;
    }
    const std::optional<double>& v = s->values[index];
    const QString head = QStringLiteral("%1, %2, %3: ").arg(data_.crop, data_.seasons[index], unit);
    QToolTip::showText(QCursor::pos(),
                       head + (v ? money(*v) + QStringLiteral(" per unit")
                                 : QStringLiteral("no yield in this unit")),
                       view_);
}

QImage CostChart::Image(const QSize& size) const {
    // RGB32 has no alpha, so the white fill is the PNG's background. The picture is drawn from
    // data_ rather than taken from the view, so its size does not depend on the window's size.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawChart(painter, QRectF(QPointF(), QSizeF(size)), data_);
    painter.end();
    return image;
}

bool CostChart::WritePng(const QString& file) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open or save leaves any existing file unchanged.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !Image().save(&out, "PNG")) {
        return false;
    }
    return out.commit();
}

void CostChart::ExportPng() {
    // Falls back to the home folder when the platform reports no documents folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // The suggested name carries the chosen crop, such as "Corn cost per yield unit.png". An empty
    // answer means the dialog was cancelled.
    const QString file =
        tk().ChooseFile(this, FileMode::Save, QStringLiteral("Export PNG"),
                        folder + QStringLiteral("/%1 cost per yield unit.png").arg(Crop()),
                        QStringLiteral("PNG pictures (*.png)"));
    if (file.isEmpty()) {
        return;
    }
    if (!WritePng(file)) {
        tk().MsgBox(QStringLiteral("The chart could not be written to \"%1\". Check the folder and "
                                   "try again.")
                        .arg(file),
                    Buttons::Ok, Icon::Exclamation);
    }
}

void AttachCostChart(ReportPreview* preview, std::shared_ptr<const ReportRows> rows) {
    // The preview's chart window, while it is open.
    auto window = std::make_shared<QPointer<CostChart>>();
    preview->AddCommand(QStringLiteral("cmdChart"), QStringLiteral("Chart..."),
                        QStringLiteral("Chart of a crop's cost per yield unit over the seasons"),
                        QKeySequence(Qt::CTRL | Qt::Key_T), [preview, rows, window] {
                            if (!*window) {
                                // A window of its own that belongs to the preview: it stays in
                                // front of it, and goes with it when a new request replaces the
                                // preview.
                                auto* chart = new CostChart(rows, preview);
                                chart->setWindowFlag(Qt::Window);
                                chart->setAttribute(Qt::WA_DeleteOnClose);
                                chart->setWindowIcon(preview->windowIcon());
                                PlaceWindow(chart, preview, 1);
                                *window = chart;
                            }
                            // Whether the window is new or already open, it is shown, raised and
                            // focused, so the command also brings forward a window hidden behind
                            // others.
                            CostChart* chart = *window;
                            chart->show();
                            chart->raise();
                            chart->activateWindow();
                            chart->setFocus();
                        });
    // When no crop has a cost, the PDF gets no chart page. The command is still added and opens
    // the window with its placeholder.
    if (ChartCrops(*rows).isEmpty()) {
        return;
    }
    // The PDF ends with the chart of the crop chosen in the window, or of the first crop.
    preview->AddPdfPage([rows, window](QPainter& painter, const QRectF& page) {
        // The data is read from the rows at each export, so the page shows the crop chosen when
        // the PDF is written, not when the preview opened.
        const QString crop = *window ? (*window)->Crop() : ChartCrops(*rows).value(0);
        const double margin = page.width() / 22; // half an inch on a letter page
        DrawChart(painter, page.adjusted(margin, margin, -margin, -margin), ChartData(*rows, crop));
    });
}

} // namespace reports
