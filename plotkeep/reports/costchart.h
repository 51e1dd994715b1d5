#pragma once

#include "reports/reportrows.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QPainter;

namespace reports {

class ReportPreview;

// One crop's cost per yield unit over its seasons, a series per yield unit, taken from the
// rows of the crop cost per yield unit report.
struct CostSeries {
    QString unit;
    QVector<std::optional<double>> values; // per season; none where no yield was in this unit
};

struct CostChartData {
    QString crop;
    QStringList seasons;
    QVector<CostSeries> series;
};

// The crops that have a cost per yield unit in at least one season, in the report's order.
QStringList ChartCrops(const ReportRows& rows);
CostChartData ChartData(const ReportRows& rows, const QString& crop);
// The chart of the data, the same for the window, the PNG file and the PDF page.
QChart* MakeChart(const CostChartData& data);
// The chart in words, for a screen reader: its title, then each series with its value in
// every season.
QString ChartText(const CostChartData& data);
// Draws the chart into `target` (device units) of a painter: a page, an image.
void DrawChart(QPainter& painter, const QRectF& target, const CostChartData& data);

// The chart window: a crop to choose, the chart, values on hover and an export to PNG.
// Escape, Ctrl+W and its Close button close it.
class CostChart : public QWidget {
    Q_OBJECT
  public:
    explicit CostChart(std::shared_ptr<const ReportRows> rows, QWidget* parent = nullptr);
    ~CostChart() override;

    QString Crop() const;
    void ShowCrop(const QString& crop);
    const CostChartData& Data() const { return data_; }
    QChart* Chart() const;
    // The chart drawn anew at `size` pixels, whatever the window's size.
    QImage Image(const QSize& size = {1200, 800}) const;
    bool WritePng(const QString& file) const;
    void ExportPng();

    QSize sizeHint() const override { return {860, 580}; }

  private:
    void hovered(bool on, int index, const QString& unit);

    std::shared_ptr<const ReportRows> rows_;
    CostChartData data_;
    QComboBox* crops_;
    QChartView* view_;
};

// Gives a preview of the crop cost per yield unit report its chart: a button that opens the
// chart window, and the chosen crop's chart as a last page of the PDF export.
void AttachCostChart(ReportPreview* preview, std::shared_ptr<const ReportRows> rows);

} // namespace reports
