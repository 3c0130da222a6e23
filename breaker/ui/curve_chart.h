// The main window's chart MyChart: the travel or speed curve, the coil
// current and one step trace per switched-on break channel, in stacked bands
// of a left axis 0 .. 120, over a time axis 0 .. N samples. The series keep
// their whole points in TSeriesStore form and are handed only what the plot's
// pixel columns can show; a zoom (rubber band along the time axis, or
// zoomTo) hands them the new range again.
#pragma once

#include "series_store.h"

#include <QChartView>
#include <QColor>

#include <array>

class QLineSeries;
class QValueAxis;

namespace brevik {

constexpr int kChartSeriesCount = kSeriesContact1 + 12;  // travel, speed, current, 12 contacts

class TCurveChart : public QChartView {
  Q_OBJECT
 public:
  explicit TCurveChart(QWidget* parent = nullptr);

  QLineSeries* SeriesDistance = nullptr;
  QLineSeries* SeriesSpeed = nullptr;
  QLineSeries* SeriesI = nullptr;
  std::array<QLineSeries*, 12> contactSeries{};  // SeriesA1 .. SeriesC4
  std::array<QLineSeries*, 4> markSeries{};      // point1, Point2, Point3, Point4
  QLineSeries* SeriesY1 = nullptr;               // the two cursors, dotted
  QLineSeries* SeriesY2 = nullptr;
  QValueAxis* BottomAxis = nullptr;
  QValueAxis* LeftAxis = nullptr;

  double leftMin() const;
  double leftMax() const;

  // The time axis 0 .. samples with its title; the zoom is undone.
  void setTimeAxis(double samples, const QString& title);
  void setTimeAxisTitle(const QString& title);
  double timeAxisEnd() const { return axisEnd_; }
  void setBackground(const QColor& colour);
  // Fixes the plot area (in the chart's coordinates), so the bands stand
  // beside the buttons of the bar.
  void setPlotAreaRect(const QRectF& area);

  // Empties every series and its store.
  void clearSeries();
  // Takes the stores (series numbers of curve_points.h) and the four mark
  // strokes, and fills the series for the current range.
  void setSeriesData(std::array<TSeriesStore, kChartSeriesCount>& stores,
                     const std::array<PointList, 4>& marks);
  const TSeriesStore& store(int series) const { return stores_[static_cast<size_t>(series)]; }
  // Replaces one series' points (series numbers of curve_points.h) and
  // hands it the shown range; the list is emptied.
  void setSeries(int series, PointList& points);
  // Takes a store made elsewhere (its points already compacted).
  void setStore(int series, TSeriesStore& store);
  // Replaces the four mark strokes.
  void setMarks(const std::array<PointList, 4>& marks);
  // The time position (samples) under a point of the view.
  double timeAt(const QPoint& viewPos) const;

  // Shows x0 .. x1 of the time axis (clamped to 0 .. N) and refills.
  void zoomTo(double x0, double x1);
  // The whole time axis again.
  void UndoZoom();
  bool zoomed() const;
  // Hands every series the points of the shown range; returns how many
  // points the series hold together.
  int refill();
  // Pixel columns of the plot area (at least 100).
  int columns() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QLineSeries* seriesOf(int number) const;
  std::array<TSeriesStore, kChartSeriesCount> stores_;
  double axisEnd_ = 1000;
  bool filling_ = false;
};

}  // namespace brevik
