// The main window's pages: the layout from the window's size, the result
// tables by operation and test mode, the title block, the readings under the
// mouse, the two cursors with the key hook, and the curve buttons.
#include "ui_fixture.h"

#include "main_layout.h"
#include "main_state.h"
#include "thread_series.h"

#include "curve_points.h"
#include "platform/c_format.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QValueAxis>

#include <set>

namespace brevik::testing {
namespace {

// The Part's positions for a notebook of height H.
struct Expected {
  int c, b;
  double d, f;
  int v;
  double w;
};
Expected expectedFor(int H) {
  Expected e;
  e.c = static_cast<int>(std::lround(H * 0.01 + 21));
  e.b = static_cast<int>(std::lround(H * 0.01 + 39));
  e.d = (H - e.c - e.b) / 24.0;
  e.f = (H - e.c - e.b) / 28.0;
  e.v = static_cast<int>(std::lround(H * 0.01 + 21));
  e.w = (H - e.v - std::lround(H * 0.01 + 19)) / 24.0;
  return e;
}
int r(double v) {
  return static_cast<int>(std::lround(v));
}

TEST(LayoutWindow, PositionsFollowTheChartHeightAtSmallAndWideSizes) {
  for (const QSize page : {QSize(800, 520), QSize(1580, 1050)}) {
    SCOPED_TRACE(page.width());
    const MainLayout l = LayoutWindow(page);
    const int H = page.height();
    const Expected e = expectedFor(H);
    EXPECT_EQ(l.chartHeight, H);
    for (int i = 1; i <= 12; ++i)
      EXPECT_EQ(l.at(kChannelButtonNames[i - 1]).top(), r(e.c + i * e.d - 20)) << i;
    EXPECT_EQ(l.at("lblMaxDg").top(), r(e.c + 12 * e.d));
    EXPECT_EQ(l.at("lbldg").top(), r(e.c + 15 * e.d - 20));
    EXPECT_EQ(l.at("SBDistance").top(), r(e.c + 16 * e.d - 20));
    EXPECT_EQ(l.at("sBSpeed").top(), r(e.c + 17 * e.d - 20));
    EXPECT_EQ(l.at("lblMaxDg1").top(), r(e.c + 20 * e.d - 13));
    EXPECT_EQ(l.at("lblMaxXQ").top(), r(e.c + 20 * e.d));
    EXPECT_EQ(l.at("lblxq").top(), r(e.c + 22 * e.d - 20));
    EXPECT_EQ(l.at("sBI").top(), r(e.c + 23 * e.d - 20));
    EXPECT_EQ(l.at("PanEntry").height(), l.at("SBC4").top() + 20);
    const std::pair<const char*, int> readings[] = {
        {"lblDefine", 10}, {"EdtT1", 11}, {"EdtS1", 12},   {"EdtT2", 13},           {"EdtS2", 14},
        {"Edtxt", 15},     {"EdtxS", 16}, {"EdtAveV", 17}, {"lblCurrentParam", 21}, {"EdtS", 22},
        {"EdtV", 23},      {"EdtI", 24},  {"EdtT", 25}};
    for (const auto& [name, k] : readings) EXPECT_EQ(l.at(name).top(), r(e.c + k * e.f)) << name;
    const char* const rows[5][2] = {{"EdtDuanluType", "EdtSetSYDD"},
                                    {"EdtDuanluAddr", "EdtUserCoop"},
                                    {"EdtDuanluCoop", "EdtTestUser"},
                                    {"EdtDuanluNum", "EdtTestDate"},
                                    {"EdtDuanluDate", "EdtRemark"}};
    for (int row = 0; row < 5; ++row)
      for (const char* name : rows[row]) EXPECT_EQ(l.at(name).top(), r(e.v + (row + 2) * e.w)) << name;
    EXPECT_EQ(l.at("Bevel1").top(), r(e.v + 8 * e.w));
    EXPECT_EQ(l.at("lblTip").top(), r(e.v + 9 * e.w));
    EXPECT_EQ(l.at("paneltitle").height(), r(e.v + 10 * e.w));
    // The side panels keep the data block 800 wide.
    const int side = std::max(0, (page.width() - 800) / 2);
    EXPECT_EQ(l.at("PanL").width(), side);
    EXPECT_EQ(l.at("PanR").width(), side);
    EXPECT_EQ(l.at("paneltitle").width(), page.width() - 2 * side);
    // The plot area has the bar's margins, so each button stands by its trace.
    EXPECT_EQ(l.plotArea.top(), e.c);
    EXPECT_EQ(l.plotArea.bottom(), H - e.b);
    // Everything lies inside its page.
    for (const char* name : {"MyChart", "Panel3", "PanBtnBar", "PsgData"})
      EXPECT_TRUE(QRect(QPoint(0, 0), page).contains(l.at(name))) << name;
  }
}

TEST_F(MainWindowTest, TheWindowIsLaidOutOnlyOnceShownAndNeverBelow800By600) {
  TFrmMain& w = open();
  w.resize(1000, 700);
  EXPECT_EQ(w.layoutCount(), 0);  // not shown yet
  w.resize(500, 400);
  EXPECT_GE(w.width(), 800);
  EXPECT_GE(w.height(), 600);
  w.show();
  ASSERT_TRUE(platform::waitUntil([&] { return w.layoutCount() > 0; }, 5000));
  EXPECT_TRUE(gbWindowShown);
  const MainLayout l = LayoutWindow(w.NanBook->size());
  EXPECT_EQ(w.MyChart->geometry(), l.at("MyChart"));
  EXPECT_EQ(w.gChannelButtons[11]->geometry(), l.at("SBC4"));
  EXPECT_EQ(w.EdtAveV->geometry(), l.at("EdtAveV"));
  w.resize(1400, 900);
  ASSERT_TRUE(platform::waitUntil([&] { return w.NanBook->width() > 1300; }, 5000));
  EXPECT_EQ(w.MyChart->geometry(), LayoutWindow(w.NanBook->size()).at("MyChart"));
  EXPECT_EQ(w.findChild<QWidget*>("PanL")->width(), (w.NanBook->width() - 800) / 2);
}

TEST_F(MainWindowTest, ResultGridsByOperation) {
  TFrmMain& w = open();
  w.show();
  ASSERT_TRUE(platform::waitUntil([&] { return w.layoutCount() > 0; }, 5000));
  const struct {
    int op;
    QStringList zh;
    QStringList en;
  } cases[] = {
      {0,
       {"合闸", "合闸时间", "弹跳时间", "弹跳次数", "", ""},
       {"Close", "Close Time", "Bounce", "Cycle", "", ""}},
      {1,
       {"分闸", "分闸时间", "弹跳时间", "弹跳次数", "", ""},
       {"Open", "Open Time", "Bounce", "Cycle", "", ""}},
      {2, {"合分", "合闸时间", "金短时间"}, {"Close Open", "Close time", "C-O TIME"}},
      {3,
       {"分合", "分闸时间", "无流时间", "分合时间", "重合时间"},
       {"Open Close", "Open Time", "Dead time", "O-C Time", "Reclosing time"}},
      {4,
       {"分合分", "初分时间", "合闸时间", "再分时间", "金短时间", "无流时间", "分合时间", "重合时间"},
       {"O-c-O", "First open time", "Close time", "Reopen time", "C-O TIME", "Dead time", "o-c time",
        "Reclosing time"}},
      {5,
       {"合分合", "合闸时间", "金短时间", "无流时间", "分合时间", "重合时间"},
       {"C-open-c", "Close Time", "C-O TIME", "Dead time", "O-C Time", "Reclosing time"}},
  };
  for (const bool chinese : {true, false}) {
    gbChinese = chinese;
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "op " << c.op << " chinese " << chinese);
      gTestRecord.iOperateMode = static_cast<uint8_t>(c.op);
      w.FillResultsGrid();
      const QStringList& heads = chinese ? c.zh : c.en;
      ASSERT_EQ(w.channelColumns(), heads.size());
      QStringList row0;
      for (int col = 0; col < w.channelColumns(); ++col) row0 << w.channelCell(col, 0);
      EXPECT_EQ(row0, heads);
      EXPECT_EQ(w.channelCell(0, 1), "A1");
      EXPECT_EQ(w.channelCell(0, 12), "C4");
      const bool closeOrOpen = c.op <= 1;
      EXPECT_EQ(w.channelCell(4, 1),
                closeOrOpen ? (chinese ? QString::fromUtf8("A相同期") : "delta A") : QString());
      EXPECT_EQ(w.channelCell(4, 12),
                closeOrOpen ? (chinese ? QString::fromUtf8("最大速度") : "Max velocity") : QString());
      const int width = (w.PsgData1->contentsRect().width() - 10) / heads.size();
      for (int col = 0; col < w.channelColumns(); ++col) EXPECT_EQ(w.SGData->columnWidth(col), width) << col;
      // Heading cells are drawn raised; the editable cells are the others
      // (and for close and open all but the label columns).
      EXPECT_TRUE(w.IsHeadingCell(true, 2, 0));
      EXPECT_TRUE(w.IsHeadingCell(true, 0, 5));
      EXPECT_EQ(w.IsHeadingCell(true, 4, 3), closeOrOpen);
      EXPECT_FALSE(w.IsHeadingCell(false, 3, 3));
      EXPECT_FALSE(w.IsHeadingCell(true, 1, 1));
      w.SGDataSelectCell(w.SGData, 4, 3);
      EXPECT_EQ(w.SGData->editTriggers() == QAbstractItemView::NoEditTriggers, closeOrOpen);
      w.SGDataSelectCell(w.SGData, 1, 3);
      EXPECT_NE(w.SGData->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
  }
  gbChinese = true;
  // Close-open hides the old columns; back to close brings the labels again.
  gTestRecord.iOperateMode = 2;
  w.FillResultsGrid();
  EXPECT_EQ(w.SGData->columnCount(), 3);
  EXPECT_TRUE(w.channelCell(4, 1).isEmpty());
  gTestRecord.iOperateMode = 0;
  w.FillResultsGrid();
  EXPECT_EQ(w.channelCell(4, 1), QString::fromUtf8("A相同期"));

  // Test mode 4 shows the phase table only, with its headings.
  gTestRecord.iTestMode = 4;
  w.SetResultHeadings();
  EXPECT_TRUE(w.phaseTableShown());
  EXPECT_FALSE(w.PsgData1->isHidden());
  EXPECT_TRUE(w.PsgData->isHidden());
  EXPECT_EQ(w.phaseCell(1, 0), QString::fromUtf8("A 相"));
  EXPECT_EQ(w.phaseCell(0, 12), QString::fromUtf8("不同期"));
  EXPECT_EQ(w.sgData1->columnWidth(0), (w.PsgData1->contentsRect().width() - 10) / 4);
  gTestRecord.iTestMode = 3;
  w.SetResultHeadings();
  EXPECT_TRUE(w.PsgData1->isHidden());
  EXPECT_FALSE(w.PsgData->isHidden());
}

TEST_F(MainWindowTest, TheTitleBlockShowsTheRecordAndItsDates) {
  TFrmMain& w = open();
  gTestRecord.strSetXHGG.setText(QString::fromUtf8("ZN63A-12"));
  gTestRecord.strSetZZDW.setText(QString::fromUtf8("开关厂"));
  gTestRecord.strSetCCBH.setText("0815");
  gTestRecord.iSetY = 113;
  gTestRecord.iSetM = 5;
  gTestRecord.iSetD = 7;
  gTestRecord.strSetSYDD.setText(QString::fromUtf8("二号站"));
  gTestRecord.strSetSYDW.setText(QString::fromUtf8("检修队"));
  gTestRecord.strSetSYRY.setText(QString::fromUtf8("张三"));
  gTestRecord.strSetSYYQ.setText("K-3");
  gTestRecord.strSetBZ.setText(QString::fromUtf8("复测"));
  gTestRecord.TestDate = {2026, 5, 1, 9, 30, 5};
  w.ShowTitleFields();
  EXPECT_EQ(w.titleTexts(), (QStringList{"ZN63A-12", "开关厂", "0815", "2013-05-07", "二号站", "检修队",
                                         "张三", "K-3", "2026-5-1 09:30:05", "复测"}));
  EXPECT_EQ(w.EdtDuanluNum->text(), "2013-05-07");
  EXPECT_EQ(w.EdtTestDate->text(), "2026-5-1 09:30:05");
  w.FillResultsGrid();
  for (const QString& t : w.titleTexts()) EXPECT_TRUE(t.isEmpty());
}

// A close of 0.3 s at 0.1 ms whose travel rises one count per sample up to
// sample 2000 and stays there, with a sensor whose whole stroke is those
// 2000 counts: the travel at sample x is x hundredths of a mm.
void LoadKnownTravel() {
  LoadHandMadeClose(3, true);
  const long n = 3000;
  std::vector<int> travel(n);
  for (long i = 0; i < n; ++i) travel[static_cast<size_t>(i)] = static_cast<int>(std::min(i, 2000L));
  gTravelData = gRawTravel = makeArray(travel, false, kCurveTravel);
  gTestRecord.iResSetUp = 1;
  gTestRecord.iTestResDistance = 200;  // 0.1 mm: 20.00 mm over the stroke
  giEndMargin = EndMarginFor(gTestRecord);
}

TEST_F(MainWindowTest, ReadingsUnderTheMouseAndTheTwoCursors) {
  TFrmMain& w = open();
  LoadKnownTravel();
  ASSERT_EQ(TravelToDistance(TravelAt(1000)), 1000);
  w.ShowReadingsAt(1000);
  EXPECT_EQ(w.EdtT->text(), "100.0");  // ms
  EXPECT_EQ(w.EdtS->text(), "10.0");   // mm
  EXPECT_EQ(w.EdtV->text(), "0.10");   // 1 mm per 10 ms
  EXPECT_FALSE(w.EdtI->text().isEmpty());
  w.ShowReadingsAt(5000);  // beyond the test: clamped to N - giEndMargin
  EXPECT_EQ(w.EdtT->text(), "500.0");
  EXPECT_EQ(w.EdtS->text(), "20.0");

  // Two cursors, then a third request is dropped.
  EXPECT_EQ(giCursorCount, 0);
  w.RequestCursorAt(1000);
  EXPECT_EQ(giCursorCount, 1);
  EXPECT_EQ(w.EdtT1->text(), "100.0");
  EXPECT_EQ(w.EdtS1->text(), "10.0");
  ASSERT_EQ(w.MyChart->SeriesY1->count(), 2);
  EXPECT_EQ(w.MyChart->SeriesY1->at(0).x(), 1000);
  w.RequestCursorAt(1500);
  EXPECT_EQ(giCursorCount, 2);
  EXPECT_EQ(w.EdtT2->text(), "150.0");
  EXPECT_EQ(w.EdtS2->text(), "15.0");
  EXPECT_EQ(w.Edtxt->text(), "50.0");
  EXPECT_EQ(w.EdtxS->text(), "5.0");
  EXPECT_EQ(w.EdtAveV->text(), "0.100");  // m/s
  w.RequestCursorAt(2500);
  EXPECT_EQ(giCursorCount, 2);
  EXPECT_EQ(w.EdtT2->text(), "150.0");
  EXPECT_TRUE(w.FCursorList.empty());

  // A typed time moves its cursor; equal times leave the average speed.
  w.EdtT1Enter();
  w.EdtT1->setText("120");
  EXPECT_EQ(w.EdtS1->text(), "12.0");
  EXPECT_EQ(w.MyChart->SeriesY1->at(0).x(), 1200);
  EXPECT_EQ(w.EdtAveV->text(), "0.100");
  w.EdtT1->setText("150");
  EXPECT_EQ(w.Edtxt->text(), "0.0");
  EXPECT_EQ(w.EdtAveV->text(), "0.100");
  w.EdtT2->setText("abc");  // not a number: 0
  EXPECT_EQ(w.EdtS2->text(), "0.0");

  // Esc (through the key hook, at a box of the window) clears the cursors and
  // keeps the texts; the next Enter places cursor 1 again.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(w.EdtS, &esc);
  EXPECT_EQ(giCursorCount, 0);
  EXPECT_EQ(w.MyChart->SeriesY1->count(), 0);
  EXPECT_EQ(w.MyChart->SeriesY2->count(), 0);
  EXPECT_EQ(w.EdtT1->text(), "150");
  QCoreApplication::processEvents();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(w.EdtS, &enter);
  EXPECT_EQ(giCursorCount, 1);  // once, though the key passes up through the parents

  // Opening a test starts again from no cursor.
  w.DrawCurves();
  EXPECT_EQ(giCursorCount, 0);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MainWindowTest, TheKeyHookAndTheChartDoNothingWithoutATest) {
  TFrmMain& w = open();
  ASSERT_FALSE(gbHasData);
  for (const int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Right}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w.EdtS, &e);
    QCoreApplication::processEvents();
  }
  w.MyChartMouseDown(QPoint(300, 100), Qt::LeftButton);
  w.MyChartMouseUp(QPoint(300, 100), Qt::LeftButton);
  w.MyChartMouseMove(QPoint(310, 100), Qt::NoButton);
  EXPECT_EQ(giCursorCount, 0);
  EXPECT_TRUE(w.FCursorList.empty());
  EXPECT_TRUE(w.EdtT->text().isEmpty());
  EXPECT_TRUE(w.EdtT1->text().isEmpty());
  EXPECT_EQ(w.MyChart->SeriesY1->count(), 0);
}

TEST_F(MainWindowTest, TheMouseOnTheChartReadsAndPlacesCursors) {
  TFrmMain& w = open();
  w.resize(1200, 800);
  w.show();
  ASSERT_TRUE(platform::waitUntil([&] { return w.layoutCount() > 0; }, 5000));
  LoadKnownTravel();
  w.RefreshResults();
  w.DrawCurves();
  QWidget* view = w.MyChart->viewport();
  const QPoint at(view->width() / 3, view->height() / 2);
  const double p = w.MyChart->timeAt(at);
  ASSERT_GT(p, 0);
  ASSERT_LT(p, 3000);
  QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &move);
  EXPECT_EQ(w.EdtT->text(), platform::cformat("%.1f", p / 10));
  QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(view, &press);
  QCoreApplication::sendEvent(view, &release);
  EXPECT_EQ(giCursorCount, 1);
  EXPECT_NEAR(w.MyChart->SeriesY1->at(0).x(), p, 1e-6);
  QMouseEvent right(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(view, &right);
  EXPECT_EQ(giCursorCount, 0);
}

std::vector<QPointF> points(const QLineSeries* s) {
  std::vector<QPointF> out;
  for (int i = 0; i < s->count(); ++i) out.push_back(s->at(i));
  return out;
}

TEST_F(MainWindowTest, CurveButtonsEnlargeAChannelAndSwitchTravelAndSpeed) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true, 3);
  w.RefreshResults();
  for (const bool bars : {false, true}) {
    SCOPED_TRACE(bars ? "bars" : "lines");
    gZhuXin = bars;
    w.DrawCurves();
    const auto drawnA1 = points(w.MyChart->contactSeries[0]);
    const auto drawnA2 = points(w.MyChart->contactSeries[1]);
    ASSERT_GT(drawnA1.size(), 2u);

    // A1 enlarged over phase A's band; the other channels of A cleared.
    w.gChannelButtons[0]->click();
    EXPECT_TRUE(w.gChannelButtons[0]->isChecked());
    std::set<long> levels;
    for (const QPointF& q : points(w.MyChart->contactSeries[0])) levels.insert(std::lround(q.y()));
    // From the closed level of A1 down to the levels of A3 and A4.
    const ContactLevels big = ChannelLevels(1, bars, true);
    EXPECT_EQ(big.closed, closedLevel(1));
    EXPECT_EQ(big.step, plainLevel(4));
    EXPECT_EQ(big.open, bars ? barOpenLevel(3) : plainLevel(4));
    const std::set<long> expected =
        bars ? std::set<long>{big.closed, big.open, big.step} : std::set<long>{big.closed, big.open};
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(w.MyChart->contactSeries[1]->count(), 0);
    EXPECT_GT(w.MyChart->contactSeries[4]->count(), 0);  // phase B untouched

    // A2 pressed: A1 comes up (one button per phase), A2 enlarged.
    w.gChannelButtons[1]->click();
    EXPECT_FALSE(w.gChannelButtons[0]->isChecked());
    EXPECT_EQ(w.MyChart->contactSeries[0]->count(), 0);
    EXPECT_GT(w.MyChart->contactSeries[1]->count(), 0);

    // Released: the phase is drawn again exactly as the curve thread drew it.
    w.gChannelButtons[1]->click();
    EXPECT_EQ(points(w.MyChart->contactSeries[0]), drawnA1);
    EXPECT_EQ(points(w.MyChart->contactSeries[1]), drawnA2);
  }
  gZhuXin = false;

  // Travel and speed: exactly one is down.
  ASSERT_TRUE(w.SBDistance->isChecked());
  w.SBDistance->click();  // pressing it while down releases it and presses speed
  EXPECT_FALSE(w.SBDistance->isChecked());
  EXPECT_TRUE(w.sBSpeed->isChecked());
  EXPECT_EQ(w.MyChart->SeriesDistance->count(), 0);
  EXPECT_GT(w.MyChart->SeriesSpeed->count(), 10);
  EXPECT_FALSE(w.lblMaxDg->text().isEmpty());
  EXPECT_TRUE(w.lblMaxDg1->text().isEmpty());
  w.SBDistance->click();
  EXPECT_TRUE(w.SBDistance->isChecked());
  EXPECT_FALSE(w.sBSpeed->isChecked());
  EXPECT_GT(w.MyChart->SeriesDistance->count(), 10);
  EXPECT_EQ(w.MyChart->SeriesSpeed->count(), 0);
  EXPECT_EQ(w.MyChart->BottomAxis->titleText(), "T(0.1ms)");
  EXPECT_FALSE(w.MyChart->zoomed());
  EXPECT_EQ(boxes.count(), 0);
}

}  // namespace
}  // namespace brevik::testing
