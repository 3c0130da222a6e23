// The curve page's live readings under the mouse, the two time cursors with
// their travel, time and speed differences, the key hook that places and
// clears them, and the buttons beside the chart that enlarge a channel or
// switch between the travel and the speed curve.
#include "frm_main.h"

#include "main_state.h"
#include "translate.h"

#include "program_analysis.h"

#include "platform/c_format.h"
#include "platform/side_by_side.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace brevik {

namespace {

// The sample count N of the loaded test.
long samplesOfTest() {
  // One ms is 10 samples at factor 1 and 100 at factor 10, so a test time of 2 at factor 10 gives
  // 20000 samples, or 200 ms. The cast comes first so that the product is formed in long.
  return static_cast<long>(SampleFactor()) * gTestRecord.iM3TestTime * 1000L;
}

QString timeText(double ms) {
  return platform::cformat(TenthMsData() ? "%.1f" : "%.2f", ms);
}

// A box's number; text that is not a number counts as 0.
double boxValue(const QLineEdit* e) {
  bool ok = false;
  const double v = e->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

// Travel in mm from the start at sample x (clamped to the drawn samples).
int travelFromStart(long x) {
  const long last = samplesOfTest() - giEndMargin;
  // The lower bound is applied last, so a test shorter than the end margin still reads sample 0
  // and not a negative index. Both ends are converted before subtracting, which leaves the result
  // signed.
  x = std::max(0L, std::min(x, last));
  return TravelToDistance(TravelAt(static_cast<int>(x))) - TravelToDistance(TravelAt(0));
}

// The distance change over the 10 ms after sample x, formed by the sensor
// set-up as the speed readings form it.
int tenMsChange(long x, long w) {
  const long n = samplesOfTest();
  const int a = TravelAt(static_cast<int>(x));
  // Near the end of the test the window is cut at the last sample, so the change there covers less
  // than 10 ms. The result is earlier minus later, so it is positive while the travel value falls.
  const int b = TravelAt(static_cast<int>(std::min(x + w, n - 1)));
  return gTestRecord.iResSetUp == 0 ? TravelToDistance(a - b) : TravelToDistance(a) - TravelToDistance(b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Clearing

void TFrmMain::ClearCurves() {
  ClearTestData();
  ClearView();
}

void TFrmMain::ClearView() {
  for (QLabel* l : {lblMaxDg, lblMaxDg1, lblMaxXQ}) l->clear();
  for (QLineEdit* e : {EdtS, EdtV, EdtI, EdtT, EdtT1, EdtT2, EdtS1, EdtS2, Edtxt, EdtxS, EdtAveV}) {
    // An emptied time box counts as 0. If the change reached EdtT1Change, it would draw a cursor
    // line at time 0 and work out new differences, so the signals stay blocked while the boxes are
    // emptied.
    QSignalBlocker block(e);
    e->clear();
  }
  gbCursorDrawn = false;
  MyChart->clearSeries();
  MyChart->SeriesY1->clear();
  MyChart->SeriesY2->clear();
  // The cursor requests and count stay (a new test or a file sets the count).
}

void TFrmMain::ClearCursors() {
  // Dropping the requests and the count together makes the next placement start again at cursor 1.
  // The reading boxes keep their text.
  FCursorList.clear();
  giCursorCount = 0;
  MyChart->SeriesY1->clear();
  MyChart->SeriesY2->clear();
}

// ---------------------------------------------------------------------------
// Readings under the mouse

void TFrmMain::MyChartMouseMove(const QPoint& pos, Qt::MouseButtons buttons) {
  if (!gbHasData) return;
  // Any movement with the left button held makes the press a drag; there is no minimum distance.
  // MyChartMouseUp then places no cursor.
  if (buttons & Qt::LeftButton) gbChartDragged = true;
  const double p = MyChart->timeAt(pos);
  ShowReadingsAt(p);
}

void TFrmMain::ShowReadingsAt(double p) {
  if (!gbHasData) return;
  const long n = samplesOfTest();
  const int factor = SampleFactor();
  // Travel, speed and current are looked up at this rounded and clamped sample, while the time box
  // below shows the pointer's own position, even past the last sample.
  long x = std::lround(p);
  x = std::max(0L, std::min(x, n - giEndMargin));
  EdtT->setText(timeText(p / 10.0 / factor));
  EdtS->setText(FormatTime(travelFromStart(x)));
  // 100 samples times the factor is 10 ms at either resolution: 100 / 10 / 1 and 1000 / 10 / 10
  // both give 10.
  const long w = 100L * factor;
  const int delta = tenMsChange(x, w);
  // Halves go to the even neighbour: a change of 25 gives 2.5 and shows as 2 hundredths, while 35
  // gives 3.5 and shows as 4.
  EdtV->setText(FormatHundredths(static_cast<int>(platform::roundHalfEven(delta / 10.0))));
  EdtI->setText(timeText(CurrentToAmps(CurrentAt(static_cast<int>(x))) / 1000.0));
}

void TFrmMain::MyChartMouseDown(const QPoint& pos, Qt::MouseButton button) {
  if (!gbHasData) return;
  if (button == Qt::LeftButton) {
    gbChartMouseDown = true;
    gbChartDragged = false;
    chartPressPos_ = pos;
  } else if (button == Qt::RightButton) {
    AppMessage(Qt::Key_Escape);  // as an Esc: the cursors go
  }
}

void TFrmMain::MyChartMouseUp(const QPoint& pos, Qt::MouseButton button) {
  if (!gbHasData) return;
  // Worked out before the two flags are reset below. A release counts as a click only if its press
  // was seen here and no drag came between, so a press made outside the chart places nothing.
  const bool click = button == Qt::LeftButton && gbChartMouseDown && !gbChartDragged;
  if (button == Qt::LeftButton && gbChartDragged)
    for (QLineEdit* e : {EdtT1, EdtS1, EdtT2, EdtS2, Edtxt, EdtxS, EdtAveV}) {
      QSignalBlocker block(e);
      e->clear();
    }
  gbChartMouseDown = false;
  gbChartDragged = false;
  if (click) MyChartClick(pos);
}

void TFrmMain::MyChartClick(const QPoint& pos) {
  if (!gbHasData) return;
  // AppMessage takes the cursor position from mousePos_, so it must be set first; this also holds
  // when the click does not come through eventFilter.
  mousePos_ = pos;
  AppMessage(Qt::Key_Return);  // as an Enter: a cursor at the mouse
}

// ---------------------------------------------------------------------------
// Cursors

void TFrmMain::RequestCursorAt(double position) {
  FCursorList.push_back({giCursorCount, position, true});
  PlaceCursors();
}

void TFrmMain::DrawCursorLine(int cursor, double x) {
  // replace() swaps both points at once, so a cursor that is drawn again moves and leaves no
  // second line behind.
  QLineSeries* s = cursor == 1 ? MyChart->SeriesY1 : MyChart->SeriesY2;
  // Across the whole left axis, so the line crosses every band.
  const double lo = MyChart->leftMin();
  const double hi = MyChart->leftMax();
  s->replace(QList<QPointF>{QPointF(x, lo), QPointF(x, hi)});
}

void TFrmMain::PlaceCursors() {
  const int factor = SampleFactor();
  while (!FCursorList.empty()) {
    // A copy, not a reference, because the erase on the next line destroys the front element.
    // Erasing before the count check also lets the loop end when requests are dropped.
    const TCursorRequest r = FCursorList.front();
    FCursorList.erase(FCursorList.begin());
    if (giCursorCount >= 2) continue;  // both placed: dropped
    const int cursor = giCursorCount + 1;
    DrawCursorLine(cursor, r.position);
    if (r.counts) ++giCursorCount;
    // Must be set before the box text. EdtT1Change would otherwise draw the line again from the
    // rounded text: at factor 10, position 1234.56 shows as 12.35 ms, which reads back as 1235.
    gbCursorDrawn = true;
    QLineEdit* box = cursor == 1 ? EdtT1 : EdtT2;
    box->setText(platform::cformat(factor == 10 ? "%.2f" : "%.1f", r.position / 10.0 / factor));
  }
}

void TFrmMain::EdtT1Change(int tag) {
  if (!gbHasData) return;
  QLineEdit* box = tag == 1 ? EdtT1 : EdtT2;
  QLineEdit* travel = tag == 1 ? EdtS1 : EdtS2;
  const double t = boxValue(box);
  // The inverse of the conversion in PlaceCursors: 12.35 ms at factor 10 is sample 1235.
  const double x = t * 10 * SampleFactor();
  if (!gbCursorDrawn) DrawCursorLine(tag, x);
  // The flag covers one change only, so the next number typed into a box moves its line.
  gbCursorDrawn = false;
  travel->setText(FormatTime(travelFromStart(static_cast<long>(std::floor(x)))));
  // An empty box counts as 0, so with a single cursor placed the differences are that cursor's own
  // time and travel.
  const double t1 = boxValue(EdtT1), t2 = boxValue(EdtT2);
  const double s1 = boxValue(EdtS1), s2 = boxValue(EdtS2);
  Edtxt->setText(timeText(std::fabs(t1 - t2)));
  EdtxS->setText(timeText(std::fabs(s1 - s2)));
  // Equal times would divide by zero, so the average is formed only when they differ. Travels 10
  // and 4 at times 30 and 27 give 6 / 3, shown as 2.000.
  if (t1 != t2) EdtAveV->setText(platform::cformat("%.3f", std::fabs((s1 - s2) / (t1 - t2))));
}

void TFrmMain::EdtT1Enter() {
  // setText with an unchanged text sends no change, so the flag can still be set from a placed
  // cursor. Clearing it when the box gets the focus makes the first typed edit draw its line.
  gbCursorDrawn = false;
}

// ---------------------------------------------------------------------------
// The key hook and the chart's mouse

bool TFrmMain::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: {
      // The hook acts once per key (the application sees a key again at
      // every parent it is passed to), only while a test is loaded and only
      // for keys meant for this window; it never takes the key.
      if (e == lastKey_ || !gbHasData) break;
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || (w != this && w->window() != this)) break;
      lastKey_ = e;
      // Only the event's address is remembered, and a later key press may get the same address. It
      // is forgotten once control is back in the event loop, after this key has gone through its
      // parents.
      QTimer::singleShot(0, this, [this] { lastKey_ = nullptr; });
      AppMessage(static_cast<QKeyEvent*>(e)->key());
      break;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      if (watched == MyChart->viewport()) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint pos = m->position().toPoint();
        // Recorded even when no test is loaded, and before the handlers run, because an Enter key
        // later places its cursor at this position.
        mousePos_ = pos;
        if (e->type() == QEvent::MouseMove)
          MyChartMouseMove(pos, m->buttons());
        else if (e->type() == QEvent::MouseButtonPress)
          MyChartMouseDown(pos, m->button());
        else
          MyChartMouseUp(pos, m->button());
      } else if (e->type() == QEvent::MouseButtonPress && qobject_cast<QLineEdit*>(watched)) {
        SetImeKeyboard(gbSoftKeyboard, this);
      }
      break;
    case QEvent::FocusIn:
      if (watched == EdtT1 || watched == EdtT2) EdtT1Enter();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, e);
}

void TFrmMain::AppMessage(int key) {
  // Keys, chart clicks and the right button all meet here, so cursors are placed and cleared by
  // one path whatever the operator used.
  if (!gbHasData) return;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      RequestCursorAt(MyChart->timeAt(mousePos_));
      break;
    case Qt::Key_Escape:
      ClearCursors();
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      // The real pointer is moved, not mousePos_, so the ordinary mouse-move path brings the
      // readings and mousePos_ up to date.
      QCursor::setPos(QCursor::pos() + QPoint(key == Qt::Key_Left ? -1 : 1, 0));
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Curve buttons

void TFrmMain::SBA1Click(int tag) {
  if (tag < 1 || tag > 12) return;
  MyChart->UndoZoom();
  // Integer division finds the first channel of the group of four: tag 7 gives 6 / 4 = 1, so first
  // is 5 and the group is 5 to 8.
  const int first = (tag - 1) / 4 * 4 + 1;
  QToolButton* button = gChannelButtons[static_cast<size_t>(tag - 1)];
  // One group per phase: a pressed button releases the others of its phase.
  if (button->isChecked())
    for (int c = first; c < first + 4; ++c)
      if (c != tag) gChannelButtons[static_cast<size_t>(c - 1)]->setChecked(false);
  PointList none;
  // All four traces are emptied, because RedrawContacts clears only the channels it is given and
  // the other three would stay behind an enlarged one.
  for (int c = first; c < first + 4; ++c) MyChart->setSeries(kSeriesContact1 + c - 1, none);
  if (!gbHasData) return;
  if (button->isChecked())
    RedrawContacts({tag}, true);
  else
    RedrawContacts({first, first + 1, first + 2, first + 3}, false);
}

void TFrmMain::SBDistanceClick() {
  // Exactly one of the two is down.
  sBSpeed->setChecked(!SBDistance->isChecked());
  MyChart->UndoZoom();
  // Both are called on each switch: each empties its own series first and draws only if its button
  // is down, so one curve goes as the other appears.
  RedrawTravel();
  RedrawSpeed();
}

void TFrmMain::sBSpeedClick() {
  SBDistance->setChecked(!sBSpeed->isChecked());
  MyChart->UndoZoom();
  RedrawTravel();
  RedrawSpeed();
}

void TFrmMain::sBIClick() {
  // Only the visibility changes; the points stay in the series, so nothing is computed again.
  MyChart->SeriesI->setVisible(sBI->isChecked());
}

void TFrmMain::SetCurveAxisTitle() {
  // The time axis counts samples, so its unit is the length of one sample: 0.01 ms at factor 10,
  // otherwise 0.1 ms.
  MyChart->setTimeAxisTitle(SampleFactor() == 10 ? QStringLiteral("T(0.01ms)") : QStringLiteral("T(0.1ms)"));
}

void TFrmMain::RedrawContact(int channel, bool enlarge) {
  RedrawContacts({channel}, enlarge);
}

void TFrmMain::RedrawContacts(const std::vector<int>& channels, bool enlarge) {
  PointList none;
  for (int channel : channels) MyChart->setSeries(kSeriesContact1 + channel - 1, none);
  SetCurveAxisTitle();
  if (!gbHasData) return;
  const LoadedTest test;
  const AnalysisContext ctx = test.context();
  // The samples the curve thread draws, so a trace never moves when redrawn.
  const long end = ctx.samples() - ctx.endMargin;
  const double lo = MyChart->leftMin(), hi = MyChart->leftMax();
  const bool bars = gZhuXin;
  std::vector<int> shown;
  for (int channel : channels)
    if (channel >= 1 && channel <= 12 && ctx.channelOn(channel)) shown.push_back(channel);
  // The traces only read the loaded test: they are made side by side.
  std::vector<TSeriesStore> stores(shown.size());
  // Runs for several channels at once. Each call writes only its own element of stores, which is
  // sized beforehand and must not grow meanwhile; the chart is touched only after all calls have
  // finished.
  auto make = [&](size_t k) {
    const ContactLevels levels = ChannelLevels(shown[k], bars, enlarge);
    if (bars) {
      stores[k].assign(ContactBarTrace(ctx, shown[k], end, lo, hi, levels));
      return;
    }
    PointList points;
    ContactTrace(points, ctx, shown[k], end, false, lo, hi, levels);
    stores[k].assign(points);
  };
  platform::runSideBySide(shown.size(), make);
  for (size_t k = 0; k < shown.size(); ++k) MyChart->setStore(kSeriesContact1 + shown[k] - 1, stores[k]);
}

void TFrmMain::RedrawTravel() {
  PointList points;
  MyChart->setSeries(kSeriesDistance, points);
  MyChart->setMarks({});
  SetCurveAxisTitle();
  if (!gbHasData || !SBDistance->isChecked()) return;
  const LoadedTest test;
  const AnalysisContext ctx = test.context();
  const long n = ctx.samples();
  const long last = n - giEndMargin;
  if (last <= 0) return;
  const double lo = MyChart->leftMin(), hi = MyChart->leftMax();
  // The curve gets the band from 20/120 to 59/120 of the left axis: on an axis from 0 to 120 that
  // is 20 to 59. RedrawSpeed uses the same band.
  const double top = (hi - lo) * 59 / 120 + lo;
  const double bottom = (hi - lo) * 20 / 120 + lo;
  int maxT = FilteredTravelAt(0), minT = maxT;
  for (long i = 0; i <= last; ++i) {
    const int v = FilteredTravelAt(static_cast<int>(i));
    maxT = std::max(maxT, v);
    minT = std::min(minT, v);
  }
  const double scale = Slope(maxT, minT, top, bottom);
  const bool inv = TravelInverted();
  // The smallest travel lands on the bottom edge of the band, or on the top edge when the travel
  // is inverted. The marks go through this mapping too, so they sit on the curve.
  auto y = [&](double travel) {
    const double d = (travel - minT) * scale;
    return inv ? top - d : bottom + d;
  };
  points.reserve(static_cast<size_t>(last / 10 + 1));
  for (long x = 0; x < last; x += 10)
    points.push_back({static_cast<double>(x), y(FilteredTravelAt(static_cast<int>(x)))});
  MyChart->setSeries(kSeriesDistance, points);

  // The largest travel beside the bar, and the X marks at the speed window.
  const int mode = gTestRecord.iOperateMode;
  const bool openFirst = mode == 1 || mode == 3 || mode == 4;
  const int start = TravelToDistance(TravelAt(0));
  // Picks the end of the stroke away from the start position: the lowest value when opening comes
  // first, the highest otherwise, and the reverse for inverted travel.
  const int extreme = openFirst ? (inv ? maxT : minT) : (inv ? minT : maxT);
  (openFirst ? lblMaxDg1 : lblMaxDg)->setText(FormatTime(TravelToDistance(extreme) - start));
  (openFirst ? lblMaxDg : lblMaxDg1)->setText(FormatTime(0));
  if (maxT - minT > 99 && ctx.closeOrOpen()) {
    const int f = SampleFactor();
    long s = 0, e = 0;
    // The start must be found first, since the search for the end takes it as input.
    CalcSpeedStart(ctx, results_.operateIndex, s, 1);
    CalcSpeedEnd(ctx, results_.operateIndex, s, e, 1);
    std::array<PointList, 4> marks;
    auto cross = [&](PointList& a, PointList& b, long index) {
      const double yv = FilteredTravelAt(static_cast<int>(index));
      for (bool flag : {true, false}) {
        // The marker calls fill in x0 and x1 and return the heights, so they must run before the
        // point lists are built.
        double x0 = 0, x1 = 0;
        const double y0 = MarkerLeftEnd(x0, index, flag, yv, f);
        const double y1 = MarkerRightEnd(x1, index, flag, yv, f);
        (flag ? a : b) = {{x0, y(y0)}, {x1, y(y1)}};
      }
    };
    cross(marks[0], marks[1], s);
    cross(marks[2], marks[3], e);
    MyChart->setMarks(marks);
  }
}

void TFrmMain::RedrawSpeed() {
  PointList points;
  MyChart->setSeries(kSeriesSpeed, points);
  SetCurveAxisTitle();
  if (!gbHasData || !sBSpeed->isChecked()) return;
  const long n = samplesOfTest();
  const long w = 100L * SampleFactor();
  const long last = n - giEndMargin;
  if (n - w < 0 || last <= 0) return;
  const int sign = SpeedSign(gTestRecord.iOperateMode);
  // Starts at sample 1 when at least four window positions follow the first, otherwise at 0. The
  // first change seeds both extremes, so no artificial limits are needed.
  const long from = n - w >= 4 ? 1 : 0;
  int largest = sign * (TravelAt(static_cast<int>(from)) - TravelAt(static_cast<int>(from + w)));
  int smallest = largest;
  long largestAt = from;
  for (long o = from; o <= n - w; ++o) {
    const int v = sign * (TravelAt(static_cast<int>(o)) - TravelAt(static_cast<int>(o + w)));
    // Strictly greater, so of several equal peaks the earliest position is kept for the maximum
    // below.
    if (v > largest) {
      largest = v;
      largestAt = o;
    }
    smallest = std::min(smallest, v);
  }
  const double lo = MyChart->leftMin(), hi = MyChart->leftMax();
  const double top = (hi - lo) * 59 / 120 + lo;
  const double bottom = (hi - lo) * 20 / 120 + lo;
  const double scale = Slope(largest, smallest, top, bottom);
  const long lastStart = n - w - giEndMargin;
  points.reserve(static_cast<size_t>(last / 10 + 1));
  for (long x = 0; x < last; x += 10) {
    // Past the last full window the same start is used again, which ends the curve in a level
    // stretch instead of reading beyond the samples. The lower bound of 0 covers tests where
    // lastStart is negative.
    const long j = std::max(0L, x > lastStart ? lastStart : x);
    // The curve uses filtered travel at every tenth sample, while its scale comes from the
    // unfiltered travel at each sample, so the trace need not touch the edges of its band.
    const int change =
        sign * (FilteredTravelAt(static_cast<int>(j)) - FilteredTravelAt(static_cast<int>(j + w)));
    points.push_back({static_cast<double>(x), bottom + (change - smallest) * scale});
  }
  MyChart->setSeries(kSeriesSpeed, points);
  const LoadedTest test;
  lblMaxDg->setText(FormatHundredths(SpeedCurveMaximum(test.context(), results_.operateIndex, largestAt)));
  // The travel curve fills both labels, so the second one is emptied here or its old travel figure
  // would stay beside the speed curve.
  lblMaxDg1->clear();
}

}  // namespace brevik
