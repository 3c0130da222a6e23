/*
 * Turns the notebook's size into a table of rectangles keyed by control name, touching no widget.
 * The curve page is cut into a button bar, a chart and a reading panel, whose rows follow steps of
 * the chart's plot height. The data page gets a centred block with the title rows above and the
 * result tables below. Small windows are met by lower limits on sizes, not by leaving controls
 * out.
 */
#include "main_layout.h"

#include <algorithm>
#include <cmath>

namespace brevik {

// These strings are also the keys of the layout's map, and QString compares by case: at("sba2")
// finds the second button, at("SBA2") gives an empty rectangle.
const char* const kChannelButtonNames[12] = {"SBA1", "sba2", "SBA3", "SBA4", "SBB1", "SBB2",
                                             "SBB3", "SBB4", "SBC1", "SBC2", "SBC3", "SBC4"};

namespace {

int px(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

MainLayout LayoutWindow(const QSize& notebook) {
  MainLayout l;
  const int W = std::max(notebook.width(), 1);
  const int H = std::max(notebook.height(), 1);
  l.chartHeight = H;
  // Negative sizes become 0, so a narrow window gives empty rectangles, not inverted ones. A name
  // put twice keeps the later rectangle.
  auto put = [&l](const char* name, int x, int y, int w, int h) {
    l.controls[QLatin1String(name)] = QRect(x, y, std::max(w, 0), std::max(h, 0));
  };

  // Pages fill the notebook.
  for (const char* page : {"Default", "pPara", "pDataTable"}) put(page, 0, 0, W, H);

  // Curve page: the button bar, the chart, the reading panel.
  const int chartWidth = std::max(W - kButtonBarWidth - kReadingPanelWidth, 100);
  // The chart takes what the side bars leave: 1000 wide gives 750, with Panel3 at 810. Below 350
  // the chart stays at 100 and Panel3 runs past the right edge.
  put("PanBtnBar", 0, 0, kButtonBarWidth, H);
  put("MyChart", kButtonBarWidth, 0, chartWidth, H);
  put("Panel3", kButtonBarWidth + chartWidth, 0, kReadingPanelWidth, H);

  // 1. Button bar: margins of the chart's plot area and a step of 1/24 of it,
  // so each channel button stands beside its trace.
  const int c = px(H * 0.01 + 21);
  const int b = px(H * 0.01 + 39);
  const double d = (H - c - b) / 24.0;
  l.plotArea = QRectF(8, c, chartWidth - 16, H - c - b);
  const int bw = kButtonBarWidth - 8;
  // With H = 700, c is 28, b is 46 and d about 26.08. Button 1 then starts at 34 and, being 20
  // high, ends at 54, on the first step of the plot area.
  const int bh = std::max(12, std::min(20, static_cast<int>(d)));
  for (int i = 1; i <= 12; ++i) put(kChannelButtonNames[i - 1], 4, px(c + i * d - 20), bw, bh);
  // Ends 20 below the top of the twelfth button. The panel starts at 0, 0, so bar positions hold
  // for the buttons inside it too.
  put("PanEntry", 0, 0, kButtonBarWidth, px(c + 12 * d - 20) + 20);
  put("lblMaxDg", 2, px(c + 12 * d), kButtonBarWidth - 4, 14);
  put("lbldg", 2, px(c + 15 * d - 20), kButtonBarWidth - 4, 18);
  put("SBDistance", 4, px(c + 16 * d - 20), bw, bh);
  put("sBSpeed", 4, px(c + 17 * d - 20), bw, bh);
  put("lblMaxDg1", 2, px(c + 20 * d - 13), kButtonBarWidth - 4, 13);
  put("lblMaxXQ", 2, px(c + 20 * d), kButtonBarWidth - 4, 14);
  put("lblxq", 2, px(c + 22 * d - 20), kButtonBarWidth - 4, 18);
  put("sBI", 4, px(c + 23 * d - 20), bw, bh);

  // 2. Reading panel: rows of a label, a box and a unit at 1/28 steps.
  const double f = (H - c - b) / 28.0;
  // One pixel less than the step leaves a gap between rows: H = 700 gives f about 22.36 and rows
  // 21 high.
  const int rh = std::max(14, std::min(22, static_cast<int>(f) - 1));
  put("lblDefine", 6, px(c + 10 * f), kReadingPanelWidth - 12, rh);
  put("lblCurrentParam", 6, px(c + 21 * f), kReadingPanelWidth - 12, rh);
  struct Row {
    int k;
    const char* label;
    const char* edit;
    const char* unit;
  };
  // k is the row's step in the panel. Rows 11..17 follow lblDefine at 10, rows 22..25 follow
  // lblCurrentParam at 21.
  const Row rows[] = {
      {11, "lblT1", "EdtT1", "lblT1Unit"},       {12, "lblS1", "EdtS1", "lblS1Unit"},
      {13, "lblT2", "EdtT2", "lblT2Unit"},       {14, "lblS2", "EdtS2", "lblS2Unit"},
      {15, "lblxt", "Edtxt", "lblxtUnit"},       {16, "lblxS", "EdtxS", "lblxSUnit"},
      {17, "lblAveV", "EdtAveV", "lblAveVUnit"}, {22, "lblS", "EdtS", "lblSUnit"},
      {23, "lblV", "EdtV", "lblVUnit"},          {24, "lblI", "EdtI", "lblIUnit"},
      {25, "lblT", "EdtT", "lblTUnit"},
  };
  for (const Row& r : rows) {
    const int top = px(c + r.k * f);
    put(r.label, 6, top, 62, rh);
    put(r.edit, 70, top, 80, rh);
    put(r.unit, 154, top, kReadingPanelWidth - 156, rh);
  }

  // 4. Data page: side panels keep the block 800 wide and centred.
  const int side = std::max(0, (W - kDataPageWidth) / 2);
  // The middle takes an odd pixel: W = 1001 gives sides of 100 and a middle of 801. Below 800 the
  // sides are 0 and the middle is W.
  const int middle = W - 2 * side;
  put("PanL", 0, 0, side, H);
  put("PanR", W - side, 0, side, H);

  // 3. Title panel: five rows of two labelled boxes, the bevel, the note.
  const int v = px(H * 0.01 + 21);
  const double w = (H - v - px(H * 0.01 + 19)) / 24.0;
  const int titleHeight = px(v + 10 * w);
  put("paneltitle", side, 0, middle, titleHeight);
  const int th = std::max(14, std::min(22, static_cast<int>(w * 0.9)));
  const int half = middle / 2;
  const int lw = 96;
  const char* const left[5][2] = {{"lblDuanluType", "EdtDuanluType"},
                                  {"lblDuanluAddr", "EdtDuanluAddr"},
                                  {"lblDuanluCoop", "EdtDuanluCoop"},
                                  {"lblDuanluNum", "EdtDuanluNum"},
                                  {"lblDuanluDate", "EdtDuanluDate"}};
  const char* const right[5][2] = {{"lblTestUnit", "EdtSetSYDD"},
                                   {"lblUserCoop", "EdtUserCoop"},
                                   {"lblTestUser", "EdtTestUser"},
                                   {"lblTestDate", "EdtTestDate"},
                                   {"lblTitleRemark", "EdtRemark"}};
  for (int r = 0; r < 5; ++r) {
    // Rows take steps 2..6, which leaves step 8 to the bevel and step 9 to the note within the
    // title's ten steps.
    const int top = px(v + (r + 2) * w);
    put(left[r][0], 12, top, lw - 6, th);
    put(left[r][1], 12 + lw, top, half - lw - 24, th);
    put(right[r][0], half + 12, top, lw - 6, th);
    put(right[r][1], half + 12 + lw, top, half - lw - 24, th);
  }
  put("Bevel1", 12, px(v + 8 * w), middle - 24, 2);
  put("lblTip", 12, px(v + 9 * w), middle - 24, th);

  // The result tables under the title block, one shown at a time.
  put("PsgData", side, titleHeight, middle, H - titleHeight);
  put("PsgData1", side, titleHeight, middle, H - titleHeight);
  // Same size as the panels above but at 0, 0, since these positions count from the panel's own
  // corner.
  put("SGData", 0, 0, middle, H - titleHeight);
  put("sgData1", 0, 0, middle, H - titleHeight);
  return l;
}

}  // namespace brevik
