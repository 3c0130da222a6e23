/*
 * Turns the contact, travel and current analyses of one test into the texts of the two grids in
 * BreakerResults. RefreshResults writes the headings, empties the value cells, zeroes three
 * numbers and then lets CalcResults search the contact traces. For close and open the instants
 * found there stay in r.operateIndex, where ShowSpeeds and ShowPhaseData read them, so both need
 * CalcResults to have run first. Other operations end after CalcResults. Times are counted in
 * samples until they become text, when the time base of the context sets the scale and the
 * decimals.
 */
#include "results_model.h"

#include "platform/c_format.h"

#include <algorithm>
#include <cassert>

namespace brevik {

// Cells lie row after row: column 5 of row 4 in the 8-column grid is 4 * 8 + 5 = 37. The range
// check is an assert and vanishes under NDEBUG, so callers must stay inside the grid.
size_t ResultGrid::index(int column, int row) const {
  assert(column >= 0 && column < columns_ && row >= 0 && row < rows_);
  return static_cast<size_t>(row * columns_ + column);
}

namespace {

QString ms(const AnalysisContext& ctx, double value) {
  return platform::cformat(ctx.tenthMs ? "%.1f" : "%.2f", value);
}

// A millisecond holds 10 samples at factor 1 and 100 at factor 10, so 1234 samples are 123.4 ms or
// 12.34 ms.
double samplesToMs(const AnalysisContext& ctx, long samples) {
  return static_cast<double>(samples) / (10.0 * ctx.sampleFactor());
}

QString u8(const char* s) { return QString::fromUtf8(s); }

struct Headings {
  int columns;
  const char* zh[8];
  const char* en[8];
};

// Channel grid headings by operation 0 .. 5.
const Headings kChannelHeadings[6] = {
    {6, {"合闸", "合闸时间", "弹跳时间", "弹跳次数", "", ""}, {"Close", "Close Time", "Bounce", "Cycle", "", ""}},
    {6, {"分闸", "分闸时间", "弹跳时间", "弹跳次数", "", ""}, {"Open", "Open Time", "Bounce", "Cycle", "", ""}},
    {3, {"合分", "合闸时间", "金短时间"}, {"Close Open", "Close time", "C-O TIME"}},
    {5, {"分合", "分闸时间", "无流时间", "分合时间", "重合时间"}, {"Open Close", "Open Time", "Dead time", "O-C Time", "Reclosing time"}},
    {8,
     {"分合分", "初分时间", "合闸时间", "再分时间", "金短时间", "无流时间", "分合时间", "重合时间"},
     {"O-c-O", "First open time", "Close time", "Reopen time", "C-O TIME", "Dead time", "o-c time", "Reclosing time"}},
    {6,
     {"合分合", "合闸时间", "金短时间", "无流时间", "分合时间", "重合时间"},
     {"C-open-c", "Close Time", "C-O TIME", "Dead time", "O-C Time", "Reclosing time"}},
};

// Entry n labels row n + 1, and its value goes into column 5 of that row: the stroke is entry 5,
// and ShowSpeeds writes it to cell(5, 6). The order here and the rows used by the Show functions
// must change together.
const char* const kValueLabelsZh[12] = {"A相同期", "B相同期", "C相同期", "三相同期", "辅开切时", "总行程",
                                        "开距",    "超行程",  "过冲行程", "反弹行程", "速度",     "最大速度"};
const char* const kValueLabelsEn[12] = {"delta A", "delta B",        "delta C",   "delta ABC", "Current length", "Stroke",
                                        "Contact sep", "Contact length", "overshoot", "rebound",   "velocity",       "Max velocity"};
const char* const kChannelNames[12] = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "C1", "C2", "C3", "C4"};
const char* const kPhaseLabelsZh[12] = {"合/分时间", "弹跳时间", "弹跳次数", "总行程",   "开距",     "超程",
                                        "过冲",      "反弹",     "平均速度", "最大速度", "辅开切时", "不同期"};
const char* const kPhaseLabelsEn[12] = {"Operate Time", "Bounce Time", "Bounce Cyc.", "Stroke",   "Gap",        "Over travel",
                                        "Over shoot",   "Rebound",     "AverageVe.",  "MaxVelo.", "Cur.Length", "Delta ABC"};

}  // namespace

// The clamp matters for differences after a search that found nothing: if a channel never recloses
// in operation 4, b is 0 and b - d1 = -300 comes out as 0.0.
QString FormatMs(const AnalysisContext& ctx, long samples) {
  return ms(ctx, samplesToMs(ctx, samples < 0 ? 0 : samples));
}

void SetResultHeadings(BreakerResults& r, const AnalysisContext& ctx, bool chinese) {
  r.phaseTableShown = ctx.rec.iTestMode == 4;
  ResultGrid& g = r.sgData1;
  g.usedColumns = 4;
  const char* const phases[3][2] = {{"A 相", "Phase A"}, {"B 相", "Phase B"}, {"C 相", "Phase C"}};
  for (int p = 0; p < 3; ++p) g.cell(p + 1, 0) = u8(phases[p][chinese ? 0 : 1]);
  for (int row = 1; row <= 12; ++row) g.cell(0, row) = u8(chinese ? kPhaseLabelsZh[row - 1] : kPhaseLabelsEn[row - 1]);
}

// An operation above 5 borrows the headings of close, while CalcResults finds no channel values
// for it.
void FillResultsGrid(BreakerResults& r, const AnalysisContext& ctx, bool chinese) {
  ResultGrid& g = r.SGData;
  const int mode = ctx.rec.iOperateMode <= 5 ? ctx.rec.iOperateMode : 0;
  const Headings& h = kChannelHeadings[mode];
  for (int row = 1; row <= 12; ++row) g.cell(0, row) = u8(kChannelNames[row - 1]);
  g.usedColumns = h.columns;
  // Columns past the layout are emptied too, or the eight headings of open-close-open would still
  // stand behind the three of close-open.
  for (int col = 0; col < g.columnCount(); ++col)
    g.cell(col, 0) = col < h.columns && (chinese ? h.zh[col] : h.en[col]) ? u8(chinese ? h.zh[col] : h.en[col]) : QString();
  const bool labels = ctx.closeOrOpen();
  for (int row = 1; row <= 12; ++row) {
    for (int col = 1; col < g.columnCount(); ++col) {
      if (labels && col == 4)
        g.cell(col, row) = u8(chinese ? kValueLabelsZh[row - 1] : kValueLabelsEn[row - 1]);
      else
        g.cell(col, row).clear();
    }
  }
  // CalcResults fills the phase grid only for close and open, so without this the values of an
  // earlier test would remain under another operation.
  for (int row = 1; row < r.sgData1.rowCount(); ++row)
    for (int col = 1; col < r.sgData1.columnCount(); ++col) r.sgData1.cell(col, row).clear();
}

void CalcResults(BreakerResults& r, const AnalysisContext& ctx) {
  const int mode = ctx.rec.iOperateMode;
  auto opIndex = [&](int c) -> int& { return r.operateIndex[static_cast<size_t>(c - 1)]; };

  // Phase table: the first break of each phase.
  if (mode == 0 || mode == 1) {
    // Channels 1, 5 and 9 are searched even when switched off, because ShowSpeeds reads the
    // instants of these three for the phases.
    for (int p = 0; p < 3; ++p) {
      const int c = p * 4 + 1;
      const long t = mode == 0 ? FirstClosedFrom(ctx, 0, c) : FirstOpenFrom(ctx, 0, c);
      opIndex(c) = static_cast<int>(t);
      // d is one past the last sample still in the old state, so d - t is the bounce time. A
      // contact closing at 200, open again from 230 and closed for good from 260 gives t = 200, d
      // = 260 and 6.0 ms at 0.1 ms per sample.
      const long d = mode == 0 ? LastOpenPlusOne(ctx, c, t) : LastClosedPlusOne(ctx, c, t);
      r.sgData1.cell(p + 1, 1) = FormatMs(ctx, t);
      r.sgData1.cell(p + 1, 2) = FormatMs(ctx, d - t);
      r.sgData1.cell(p + 1, 3) = QString::number(CountContactChanges(ctx, c, t, d));
    }
  }

  // Channel grid: every switched-on channel.
  const long f10 = 10L * ctx.sampleFactor();  // samples per ms
  ResultGrid& g = r.SGData;
  for (int c = 1; c <= 12; ++c) {
    // A switched-off channel keeps its emptied cells and whatever instant r.operateIndex already
    // holds.
    if (!ctx.channelOn(c)) continue;
    auto put = [&](int col, long samples) { g.cell(col, c) = FormatMs(ctx, samples); };
    switch (mode) {
      case 0:
      case 1: {
        const long t = mode == 0 ? FirstClosedFrom(ctx, 0, c) : FirstOpenFrom(ctx, 0, c);
        opIndex(c) = static_cast<int>(t);
        const long d = mode == 0 ? LastOpenPlusOne(ctx, c, t) : LastClosedPlusOne(ctx, c, t);
        put(1, t);
        put(2, d - t);
        g.cell(3, c) = QString::number(CountContactChanges(ctx, c, t, d));
        break;
      }
      case 2: {
        const long a = FirstClosedFrom(ctx, 0, c);
        // The end is taken from the last closed sample, so openings in between do not shorten the
        // time: closed from 200 up to 700 gives 20.0 and 50.0 ms.
        const long b = LastClosedPlusOne(ctx, c, a);
        put(1, a);
        put(2, b - a);
        break;
      }
      case 3: {
        const long a = FirstOpenFrom(ctx, 0, c);
        const long b = FirstClosedFrom(ctx, a, c);
        put(1, a);
        put(2, b - a);
        put(3, b - a);
        put(4, b);
        break;
      }
      case 4:
      case 5: {
        // The delays are in milliseconds and become samples here: 30 ms is 300 samples at factor
        // 1.
        const long d1 = (mode == 4 ? ctx.rec.iOpenCloseOpenDelay1 : ctx.rec.iCloseOpenCloseDelay1) * f10;
        const long d2 = (mode == 4 ? ctx.rec.iOpenCloseOpenDelay2 : ctx.rec.iCloseOpenCloseDelay2) * f10;
        long a, b, e;
        if (mode == 4) {
          a = FirstOpenFrom(ctx, 0, c);
          // Starting a full delay after the first opening skips its bounces. With a = 100 and d1 =
          // 300, a re-closing at 150 is passed over and the one at 450 is found.
          b = FirstClosedFrom(ctx, a + d1, c);
          e = LastClosedPlusOne(ctx, c, b);
        } else {
          a = FirstClosedFrom(ctx, 0, c);
          // The opening follows the open command at d1; a breaker that opens
          // faster than it closes has opened before a + d1 already.
          b = FirstOpenFrom(ctx, std::max(a, d1), c);
          e = FirstClosedFrom(ctx, b, c);
        }
        put(1, a);
        put(2, b - d1);
        put(3, e - d1 - d2);
        put(4, e - b);
        put(5, b - a);
        put(6, b - a);
        put(7, b);
        break;
      }
      default:
        break;
    }
  }
}

// On the early return the cells and r.coilCurrentWidth stay as they are. There is one width per
// test, so all three phase columns get the same text.
void ShowCoilCurrentWidth(BreakerResults& r, const AnalysisContext& ctx) {
  if (!ctx.closeOrOpen() || ctx.rec.iSwitchTimeDisplay != 1) return;
  r.coilCurrentWidth = CoilCurrentWidth(ctx);
  const QString text = ms(ctx, samplesToMs(ctx, r.coilCurrentWidth));
  r.SGData.cell(5, 5) = text;
  for (int col = 1; col <= 3; ++col) r.sgData1.cell(col, 11) = text;
}

// Unlike the speeds, this has no check of the operation; RefreshResults calls it for close and
// open only.
void ShowPhaseData(BreakerResults& r, const AnalysisContext& ctx) {
  r.spread = CalcPhaseSpread(ctx, r.operateIndex);
  for (int p = 0; p < 3; ++p) r.SGData.cell(5, p + 1) = ms(ctx, samplesToMs(ctx, r.spread.phaseDiff[static_cast<size_t>(p)]));
  const QString spread = ms(ctx, samplesToMs(ctx, r.spread.phaseSpread));
  r.SGData.cell(5, 4) = spread;
  for (int col = 1; col <= 3; ++col) r.sgData1.cell(col, 12) = spread;
}

// dx is the travel on the closed side of each phase's operating instant: from sample 4 to the
// instant when opening, from the instant to the last sample when closing.
void ShowSpeeds(BreakerResults& r, const AnalysisContext& ctx) {
  if (!ctx.closeOrOpen()) return;
  const TDataTableType& rec = ctx.rec;
  const TestCurves& t = ctx.curves;
  const bool open = rec.iOperateMode == 1;
  const long n = ctx.samples();
  const int last = t.TravelAt(n - 1);
  const int base = t.TravelAt(4);
  const int firstOf[3] = {1, 5, 9};
  int stroke;
  int dx[3];
  for (int p = 0; p < 3; ++p) {
    const int at = t.TravelAt(r.operateIndex[static_cast<size_t>(firstOf[p] - 1)]);
    // Setting 0 converts the raw difference once; the others convert both ends and then subtract.
    // As the distances are whole numbers, the two ways can differ.
    if (rec.iResSetUp == 0)
      dx[p] = open ? t.TravelToDistance(at - base) : t.TravelToDistance(last - at);
    else
      dx[p] = open ? t.TravelToDistance(at) - t.TravelToDistance(base) : t.TravelToDistance(last) - t.TravelToDistance(at);
  }
  if (rec.iResSetUp == 0)
    stroke = open ? t.TravelToDistance(last - base) : t.TravelToDistance(last - t.TravelAt(0));
  else
    stroke = (rec.iResSetUp == 1 ? rec.iTestResDistance : rec.iTestResAdd) * 10;

  // Stroke and dx are rounded to whole tens, ties to even, before they are subtracted: 1234 and
  // 126 become 1230 and 130, which leaves 1100. A tie such as 125 goes to 120.
  auto tens = [](int hundredths) { return static_cast<int>(platform::roundHalfEven(hundredths / 10.0)) * 10; };
  const int rounded = tens(stroke);
  int contact[3];
  for (int p = 0; p < 3; ++p) contact[p] = rounded - tens(dx[p]);

  ResultGrid& g = r.SGData;
  // The display switches hold back only the channel grid; the phase grid below is filled
  // regardless.
  if (rec.iAllDistanceDisplay == 1) g.cell(5, 6) = t.FormatTime(stroke);
  if (rec.iOpenDistanceDisplay == 1) g.cell(5, 7) = t.FormatTime(contact[0]);
  if (rec.iOverDistanceDisplay == 1) g.cell(5, 8) = t.FormatTime(dx[0]);
  for (int p = 0; p < 3; ++p) {
    r.sgData1.cell(p + 1, 4) = t.FormatTime(stroke);
    r.sgData1.cell(p + 1, 5) = t.FormatTime(contact[p]);
    r.sgData1.cell(p + 1, 6) = t.FormatTime(dx[p]);
  }

  // The top speed is searched once for the test and then set against the average of each phase, so
  // the phases may show different maxima.
  const int best = MaxSpeed(ctx);
  r.averageSpeed = CalcSpeed(ctx, r.operateIndex, 1);
  r.maxSpeed = MaxSpeedAgainst(r.averageSpeed, best);
  if (rec.iSpeedDisplay == 1) g.cell(5, 11) = platform::cformat("%.2f", static_cast<double>(r.averageSpeed));
  if (rec.iMaxSpeedDisplay == 1) g.cell(5, 12) = t.FormatHundredths(r.maxSpeed);
  for (int p = 0; p < 3; ++p) {
    const float v = CalcSpeed(ctx, r.operateIndex, firstOf[p]);
    r.sgData1.cell(p + 1, 9) = platform::cformat("%.2f", static_cast<double>(v));
    r.sgData1.cell(p + 1, 10) = t.FormatHundredths(MaxSpeedAgainst(v, best));
  }
}

// r.operateIndex and r.spread are not reset, so after an operation other than close or open they
// still hold the results of an earlier run.
void RefreshResults(BreakerResults& r, const AnalysisContext& ctx, bool chinese) {
  SetResultHeadings(r, ctx, chinese);
  FillResultsGrid(r, ctx, chinese);
  r.coilCurrentWidth = 0;
  r.averageSpeed = 0;
  r.maxSpeed = 0;
  CalcResults(r, ctx);
  if (!ctx.closeOrOpen()) return;
  ShowCoilCurrentWidth(r, ctx);
  ShowSpeeds(r, ctx);
  ShowPhaseData(r, ctx);
}

}  // namespace brevik
