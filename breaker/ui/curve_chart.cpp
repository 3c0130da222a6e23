/*
 * Draws a test's curves while keeping the full points in stores_ and giving the Qt series only a
 * reduced list for the visible range and pixel width. New data goes into a store first and is then
 * cut down against the current range of BottomAxis. A change of that range by the rubber band
 * comes back through rangeChanged to refill; code that sets the range itself raises filling_ and
 * refills once afterwards. The mark strokes have no store and are handed over whole.
 */
#include "curve_chart.h"

#include "platform/side_by_side.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>

#include <algorithm>
#include <vector>

namespace brevik {
namespace {

const char* const kChannelNames[12] = {"A1", "A2", "A3", "A4", "B1", "B2",
                                       "B3", "B4", "C1", "C2", "C3", "C4"};
const char* const kMarkNames[4] = {"point1", "Point2", "Point3", "Point4"};

// The series gets the same text as object name and display name. An invalid colour leaves it the
// chart's own pen.
QLineSeries* newSeries(QChart* chart, const QString& name, const QColor& colour) {
  auto* s = new QLineSeries(chart);
  s->setObjectName(name);
  s->setName(name);
  if (colour.isValid()) {
    QPen pen(colour);
    pen.setWidth(1);
    s->setPen(pen);
  }
  chart->addSeries(s);
  return s;
}

}  // namespace

TCurveChart::TCurveChart(QWidget* parent) : QChartView(parent) {
  setObjectName(QStringLiteral("MyChart"));
  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setAnimationOptions(QChart::NoAnimation);
  setChart(chart);
  setRubberBand(QChartView::HorizontalRubberBand);

  SeriesDistance = newSeries(chart, QStringLiteral("SeriesDistance"), Qt::blue);
  SeriesSpeed = newSeries(chart, QStringLiteral("SeriesSpeed"), Qt::blue);
  SeriesI = newSeries(chart, QStringLiteral("SeriesI"), QColor(128, 0, 128));
  const QColor defaults[4] = {QColor(200, 0, 0), QColor(0, 140, 0), QColor(200, 140, 0), QColor(0, 120, 160)};
  for (int j = 0; j < 12; ++j)
    contactSeries[static_cast<size_t>(j)] =
        newSeries(chart, QStringLiteral("Series") + QLatin1String(kChannelNames[j]), defaults[j / 3 % 4]);
  for (int k = 0; k < 4; ++k)
    markSeries[static_cast<size_t>(k)] = newSeries(chart, QLatin1String(kMarkNames[k]), QColor(128, 0, 0));
  for (QLineSeries** cursor : {&SeriesY1, &SeriesY2}) {
    *cursor = newSeries(chart, cursor == &SeriesY1 ? QStringLiteral("SeriesY1") : QStringLiteral("SeriesY2"),
                        QColor(0, 0, 0));
    QPen pen((*cursor)->pen());
    pen.setStyle(Qt::DotLine);
    (*cursor)->setPen(pen);
  }

  BottomAxis = new QValueAxis(chart);
  BottomAxis->setObjectName(QStringLiteral("BottomAxis"));
  BottomAxis->setLabelFormat(QStringLiteral("%d"));
  LeftAxis = new QValueAxis(chart);
  LeftAxis->setObjectName(QStringLiteral("LeftAxis"));
  LeftAxis->setRange(0, 120);
  LeftAxis->setLabelsVisible(false);
  chart->addAxis(BottomAxis, Qt::AlignBottom);
  chart->addAxis(LeftAxis, Qt::AlignLeft);
  // attachAxis works only for axes the chart already has, so both are added before this loop, and
  // the series before that.
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(BottomAxis);
    s->attachAxis(LeftAxis);
  }
  // Set before the connection below, so construction does not trigger a refill.
  BottomAxis->setRange(0, axisEnd_);
  // A zoom by the rubber band (or by code) shows the new range in full detail.
  connect(BottomAxis, &QValueAxis::rangeChanged, this, [this](qreal, qreal) {
    // filling_ is true while zoomTo or UndoZoom sets the axes; they refill on their own, and
    // without this check the work would be done twice.
    if (!filling_) refill();
  });
}

void TCurveChart::setPlotAreaRect(const QRectF& area) {
  // The plot area follows from margins (a fixed plot area would leave the
  // axes where the chart's own layout put them): its top and sides as
  // asked, the time axis' labels and title below it.
  if (area.width() > 10 && area.height() > 10) {
    chart()->layout()->setContentsMargins(0, 0, 0, 0);
    chart()->setBackgroundRoundness(0);
    // The right margin is what remains between the area and the view's edge: an 800 wide view with
    // an area ending at 700 gets 100. It never goes below 0.
    const int right = std::max(0, static_cast<int>(width() - area.right()));
    chart()->setMargins(QMargins(static_cast<int>(area.left()), static_cast<int>(area.top()), right, 2));
  }
  // The plot width decides how many columns are shown, so the point lists are made anew.
  refill();
}

double TCurveChart::leftMin() const {
  return LeftAxis->min();
}
double TCurveChart::leftMax() const {
  return LeftAxis->max();
}

void TCurveChart::setTimeAxis(double samples, const QString& title) {
  // At least 1, so that the time axis never has an empty range.
  axisEnd_ = samples > 0 ? samples : 1;
  BottomAxis->setTitleText(title);
  // Refills only if the range really changes; with the whole range already shown at the same
  // length it returns at once.
  UndoZoom();
}

void TCurveChart::setTimeAxisTitle(const QString& title) {
  BottomAxis->setTitleText(title);
}

void TCurveChart::setBackground(const QColor& colour) {
  chart()->setBackgroundBrush(colour);
  chart()->setPlotAreaBackgroundBrush(colour);
  chart()->setPlotAreaBackgroundVisible(true);
}

// Gives null for a number outside the chart's series, which is why setSeries and setStore check
// the range before they use the result.
QLineSeries* TCurveChart::seriesOf(int number) const {
  switch (number) {
    case kSeriesDistance:
      return SeriesDistance;
    case kSeriesSpeed:
      return SeriesSpeed;
    case kSeriesI:
      return SeriesI;
    default:
      if (number >= kSeriesContact1 && number < kChartSeriesCount)
        return contactSeries[static_cast<size_t>(number - kSeriesContact1)];
      return nullptr;
  }
}

void TCurveChart::clearSeries() {
  for (int s = 0; s < kChartSeriesCount; ++s) {
    stores_[static_cast<size_t>(s)].clear();
    seriesOf(s)->clear();
  }
  // The marks are emptied separately because they have no store. The two cursors keep their
  // points.
  for (QLineSeries* m : markSeries) m->clear();
}

void TCurveChart::setSeries(int series, PointList& points) {
  if (series < 0 || series >= kChartSeriesCount) return;
  TSeriesStore& store = stores_[static_cast<size_t>(series)];
  store.assign(points);
  seriesOf(series)->replace(store.visible(BottomAxis->min(), BottomAxis->max(), columns()));
}

void TCurveChart::setStore(int series, TSeriesStore& store) {
  if (series < 0 || series >= kChartSeriesCount) return;
  // Swapping avoids copying the points. The caller's store then holds the chart's former points,
  // which the next line drops.
  std::swap(stores_[static_cast<size_t>(series)], store);
  store.clear();
  seriesOf(series)->replace(stores_[static_cast<size_t>(series)].visible(BottomAxis->min(), BottomAxis->max(), columns()));
}

void TCurveChart::setMarks(const std::array<PointList, 4>& marks) {
  for (size_t k = 0; k < 4; ++k) {
    QList<QPointF> pts;
    for (const ChartPoint& p : marks[k]) pts.append(QPointF(p.x, p.y));
    markSeries[k]->replace(pts);
  }
}

double TCurveChart::timeAt(const QPoint& viewPos) const {
  // View to scene to chart coordinates, then to axis values. The series only selects the axes, and
  // all series share the same pair.
  const QPointF inChart = chart()->mapFromScene(mapToScene(viewPos));
  return chart()->mapToValue(inChart, contactSeries[0]).x();
}

void TCurveChart::setSeriesData(std::array<TSeriesStore, kChartSeriesCount>& stores,
                                const std::array<PointList, 4>& marks) {
  // The caller is left with the chart's former stores, which are not emptied here.
  for (size_t s = 0; s < stores.size(); ++s) std::swap(stores_[s], stores[s]);
  setMarks(marks);
  refill();
}

int TCurveChart::columns() const {
  const int w = static_cast<int>(chart()->plotArea().width());
  // The floor keeps the column count usable while the plot has little or no width, as before it is
  // laid out.
  return std::max(w, 100);
}

int TCurveChart::refill() {
  const double x0 = BottomAxis->min();
  const double x1 = BottomAxis->max();
  const int cols = columns();
  // The curves read from their filtered words and the bar traces made from
  // their changes take the time over a wide view: each is then read side by
  // side with the rest, which the point lists cut down here.
  std::array<QList<QPointF>, kChartSeriesCount> pts;
  constexpr double kThreadSamples = 100000;
  std::vector<size_t> wide;
  for (size_t s = 0; s < stores_.size(); ++s)
    if ((stores_[s].sampled() || stores_[s].bars()) && x1 - x0 >= kThreadSamples) wide.push_back(s);
  // Job 0 handles all stores not in wide, and job k handles wide[k - 1]. Every job writes only its
  // own entries of pts, so no lock is needed. With nothing wide there is just job 0.
  platform::runSideBySide(wide.size() + 1, [&](size_t k) {
    if (k > 0) {
      pts[wide[k - 1]] = stores_[wide[k - 1]].visible(x0, x1, cols);
      return;
    }
    for (size_t s = 0; s < stores_.size(); ++s)
      if (std::find(wide.begin(), wide.end(), s) == wide.end()) pts[s] = stores_[s].visible(x0, x1, cols);
  });
  int total = 0;
  for (int s = 0; s < kChartSeriesCount; ++s) {
    total += static_cast<int>(pts[static_cast<size_t>(s)].size());
    // Qt's chart objects are touched only here, after the jobs, and not from inside them.
    seriesOf(s)->replace(pts[static_cast<size_t>(s)]);
  }
  return total;
}

void TCurveChart::zoomTo(double x0, double x1) {
  x0 = std::max(0.0, x0);
  x1 = std::min(axisEnd_, x1);
  // Rejects empty and reversed ranges and those past the end: with an axis end of 1000, a request
  // for 1200 to 1500 is clamped to 1200 to 1000 and ignored.
  if (!(x1 > x0)) return;
  filling_ = true;
  BottomAxis->setRange(x0, x1);
  filling_ = false;
  refill();
}

void TCurveChart::UndoZoom() {
  // Already whole: the series show the whole range (refilling them would
  // only scan every stored point again).
  if (BottomAxis->min() == 0 && BottomAxis->max() == axisEnd_ && LeftAxis->min() == 0 && LeftAxis->max() == 120)
    return;
  filling_ = true;
  BottomAxis->setRange(0, axisEnd_);
  LeftAxis->setRange(0, 120);
  filling_ = false;
  refill();
}

bool TCurveChart::zoomed() const {
  // Looks at the time axis alone; a changed left axis does not count.
  return BottomAxis->min() > 0 || BottomAxis->max() < axisEnd_;
}

void TCurveChart::mouseReleaseEvent(QMouseEvent* e) {
  // A right click undoes the zoom (the rubber band's own zoom-out would
  // step past the test's ends).
  if (e->button() == Qt::RightButton) {
    UndoZoom();
    e->accept();
    return;
  }
  QChartView::mouseReleaseEvent(e);
}

}  // namespace brevik
