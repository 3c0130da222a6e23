// The main window without an instrument: start-up, curves, test files,
// recent files and shut-down.
#include "ui_fixture.h"

#include "curve_chart.h"
#include "thread_series.h"

#include "platform/atomic_file.h"
#include "records/zud_file.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QValueAxis>

#include <cerrno>
#include <cstring>

namespace brevik::testing {
namespace {

// Lists the cells row by row. A cell that was never filled has no item and counts as an empty
// string, so the list has rows times columns entries and two tables can be compared place by
// place.
QStringList tableTexts(const QTableWidget* t) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c) out << (t->item(r, c) ? t->item(r, c)->text() : QString());
  return out;
}

TEST_F(MainWindowTest, StartUpShowsANewTestWithTheRecentFilesAndTheCurveThreadRunning) {
  // The list is read at start-up, so it has to exist before open(). The line end after the last
  // name must not turn into a third entry.
  ASSERT_TRUE(platform::writeFileAtomically(folder.path() + "/OldFile.dat", "/data/b.zud\r\n/data/a.zud\r\n"));
  TFrmMain& w = open();
  EXPECT_EQ(w.NanBook->currentWidget(), w.pPara);
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("dorevodedi(3.6) - 新建试验"));
  EXPECT_TRUE(w.ActTest->isEnabled());
  // A new test can be run but holds nothing to save, so both save actions are off.
  EXPECT_FALSE(w.ActSave->isEnabled());
  EXPECT_FALSE(w.ActSaveAs->isEnabled());
  ASSERT_TRUE(w.MMHistory->menuAction()->isVisible());
  ASSERT_EQ(w.MMHistory->actions().size(), 2);
  EXPECT_EQ(w.MMHistory->actions()[0]->text(), "/data/b.zud");
  EXPECT_TRUE(w.MMchart2->isChecked());
  ASSERT_NE(w.curveThread(), nullptr);
  EXPECT_TRUE(w.curveThread()->isRunning());
  // With the escapes undone the prefix reads \\?\, and the path of the simulated port follows it.
  EXPECT_EQ(CommName, QStringLiteral("\\\\?\\") + sim->portPath());
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MainWindowTest, DrawCurvesFillsTheChartOnceFilteredAndRedrawsWithoutFilteringAgain) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  w.DrawCurves();
  EXPECT_EQ(gCurveMarks[0], 1);
  EXPECT_EQ(w.curveThread()->runs(), 1);
  // The axis counts samples: 3000 steps of 0.1 ms are 300 ms.
  EXPECT_EQ(w.MyChart->BottomAxis->max(), 3000);
  EXPECT_EQ(w.MyChart->BottomAxis->titleText(), "T(0.1ms)");
  EXPECT_GT(w.MyChart->SeriesDistance->count(), 10);
  EXPECT_GT(w.MyChart->SeriesI->count(), 10);
  // Travel and speed are shown one at a time, so the speed series is empty until its button is
  // pressed.
  EXPECT_EQ(w.MyChart->SeriesSpeed->count(), 0);
  // Channel c has its series at index c - 1. Index 1, channel 2, is off in this test and must stay
  // without points.
  for (int c : {1, 5, 9}) EXPECT_GT(w.MyChart->contactSeries[static_cast<size_t>(c - 1)]->count(), 1) << c;
  EXPECT_EQ(w.MyChart->contactSeries[1]->count(), 0);
  EXPECT_FALSE(w.lblMaxXQ->text().isEmpty());
  EXPECT_FALSE(w.lblMaxDg->text().isEmpty());
  const QString overshoot = w.results().SGData.cell(5, 9);
  EXPECT_FALSE(overshoot.isEmpty());

  // The speed curve: drawn at once from the same filtered curves, without
  // another run of the curve thread.
  const QByteArray filtered = gFilteredTravel;
  w.sBSpeed->click();
  EXPECT_TRUE(w.sBSpeed->isChecked());
  EXPECT_FALSE(w.SBDistance->isChecked());
  // Still one run. Together with the unchanged bytes of gFilteredTravel this shows that switching
  // curves reuses the filtered data; filtering it a second time would alter it.
  EXPECT_EQ(w.curveThread()->runs(), 1);
  EXPECT_EQ(gFilteredTravel, filtered);
  EXPECT_EQ(w.MyChart->SeriesDistance->count(), 0);
  EXPECT_GT(w.MyChart->SeriesSpeed->count(), 10);
  EXPECT_TRUE(w.lblMaxDg1->text().isEmpty());
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MainWindowTest, TheLargestTestIsHandedToTheChartAtAFewPointsPerPixelColumnAndInFullWhenZoomed) {
  TFrmMain& w = open();
  gTestRecord.iDuanKouShu = 3;
  LoadHandMadeClose(99, false, 3);  // 990,000 samples, twelve channels
  w.RefreshResults();
  w.DrawCurves();
  TCurveChart* chart = w.MyChart;
  const int columns = chart->columns();
  // The limit is four points for each pixel column and two more. For a chart 1000 columns wide
  // that is 4002 points in place of 990,000.
  EXPECT_LE(chart->SeriesDistance->count(), columns * 4 + 2);
  EXPECT_LE(chart->SeriesI->count(), columns * 4 + 2);
  EXPECT_EQ(chart->BottomAxis->titleText(), "T(0.01ms)");
  EXPECT_EQ(chart->BottomAxis->max(), 990000);
  // Zoomed in on 2000 samples of the stroke: every point the travel curve
  // has there (the filtered curve's level stretches keep their ends).
  chart->zoomTo(300000, 302000);
  EXPECT_TRUE(chart->zoomed());
  // The last argument, 1 << 20, is far above the 2000 samples in the range, so the store has no
  // cause to thin them out and returns the full set for comparison.
  EXPECT_EQ(chart->SeriesDistance->count(),
            chart->store(kSeriesDistance).visible(300000, 302000, 1 << 20).size());
  // Keeps the comparison above from passing with two empty curves.
  EXPECT_GE(chart->SeriesDistance->count(), 100);
  chart->UndoZoom();
  EXPECT_FALSE(chart->zoomed());
  // Undoing the zoom must bring back the thinned curve, not leave full detail for the whole test.
  EXPECT_LE(chart->SeriesDistance->count(), columns * 4 + 2);
}

TEST_F(MainWindowTest, SaveAsAndReopenGiveTheSameResults) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  w.DrawCurves();
  w.UpdateActions();
  w.UpdateCaption();
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("dorevodedi(3.6) - 未保存数据"));
  EXPECT_TRUE(w.ActSave->isEnabled());
  // The table as text before saving; after reopening it must match cell by cell.
  const QStringList before = tableTexts(w.SGData);
  const QString file = folder.path() + "/Test Record/close.zud";
  answers = {file};
  w.ActSaveAs->trigger();
  ASSERT_EQ(chooserCalls.size(), 1u);
  EXPECT_TRUE(chooserCalls[0].save);
  EXPECT_EQ(chooserCalls[0].title, QString::fromUtf8("另存为当前测试数据"));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_TRUE(gbSaved);
  EXPECT_EQ(gsTestName, "close.zud");
  EXPECT_FALSE(w.ActSave->isEnabled());
  EXPECT_TRUE(gRecentFiles.isEmpty());  // saving does not add to the recent files

  // Clears the test and the chart, so that what appears after opening can only come from the file.
  w.ActNew->trigger();
  EXPECT_FALSE(gbHasData);
  EXPECT_EQ(w.MyChart->SeriesDistance->count(), 0);
  EXPECT_EQ(boxes.count(), 0);  // saved data: nothing asked

  answers = {file};
  w.ActOpen->trigger();
  ASSERT_EQ(chooserCalls.size(), 2u);
  EXPECT_FALSE(chooserCalls[1].save);
  // The dialog for opening starts in the folder the test was saved to.
  EXPECT_EQ(chooserCalls[1].folder, folder.path() + "/Test Record");
  EXPECT_TRUE(gbHasData);
  EXPECT_TRUE(gbSaved);
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("dorevodedi(3.6) - close.zud"));
  EXPECT_EQ(tableTexts(w.SGData), before);
  EXPECT_GT(w.MyChart->SeriesDistance->count(), 10);
  // Opening the file is what puts it on the recent list; after the save the list was still empty.
  ASSERT_EQ(gRecentFiles.size(), 1);
  EXPECT_EQ(gRecentFiles[0], file);
  ASSERT_EQ(w.MMHistory->actions().size(), 1);
  EXPECT_EQ(boxes.count(), 0);
}

// A save as that fails keeps its text on the first line and says on the
// second with which file and what failed (a folder that is not there, a
// full disk), in both languages; the test stays unsaved.
TEST_F(MainWindowTest, ASaveAsThatFailsSaysWhatFailedWithWhichFile) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  w.UpdateActions();
  w.UpdateCaption();
  struct Case {
    bool chinese;
    bool fullDisk;
  };
  // First the missing folder, then the full disk, each in both languages.
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(::testing::Message()
                 << (c.chinese ? "Chinese" : "English") << (c.fullDisk ? ", full disk" : ", no folder"));
    gbChinese = c.chinese;
    // In the full-disk cases the folder exists, so the lack of room is the one thing that can make
    // the save fail.
    const QString file = c.fullDisk ? folder.path() + "/full.zud" : folder.path() + "/no/folder/close.zud";
    answers = {file};
    boxes.clear();
    if (c.fullDisk) platform::testing::setWriteRoomForTesting(0);
    w.ActSaveAs->trigger();
    // The limit applies to the program's writes in general, so it is lifted before anything is
    // checked. An assertion that leaves the test early then cannot carry it into another test.
    platform::testing::setWriteRoomForTesting(-1);
    ASSERT_EQ(boxes.count(), 1);
    const QStringList lines = boxes.lastText().split('\n');
    // Asserted, because lines[1] is read below and must exist.
    ASSERT_EQ(lines.size(), 2) << boxes.lastText().toStdString();
    EXPECT_EQ(lines[0], c.chinese ? QString::fromUtf8("另存为数据文件失败！")
                                  : QStringLiteral("Failed to saveas test file!"));
    // The full disk is simulated, so its reason is known word for word. For the missing folder the
    // wording is left open: some text has to follow the file name.
    if (c.fullDisk)
      EXPECT_EQ(lines[1], file + ": " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
    else
      EXPECT_TRUE(lines[1].startsWith(file + ": ") && lines[1].size() > file.size() + 2)
          << lines[1].toStdString();
    EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Information);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(gbSaved);
  }
  gbChinese = true;
  // The caption was last set before the loop, and four failed saves must leave it marked as
  // unsaved.
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("dorevodedi(3.6) - 未保存数据"));
}

TEST_F(MainWindowTest, UnsavedDataIsOfferedForSavingBeforeANewTest) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  // Both answers are laid out before the action starts. New asks whether to save, Yes leads to the
  // file dialog, and the test is cleared once the file is written.
  boxes.queueAnswer(platform::MbYes);
  const QString file = folder.path() + "/kept.zud";
  answers = {file};
  w.ActNew->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("要保存当前的测试数据吗？"));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(gbHasData);
}

TEST_F(MainWindowTest, AFileThatDoesNotOpenLeavesTheLoadedTestAndItsView) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  w.DrawCurves();
  // Marked as saved so that Open goes straight to the file dialog, without the question about
  // unsaved data.
  gbSaved = true;
  const QStringList before = tableTexts(w.SGData);
  const int points = w.MyChart->SeriesDistance->count();
  const QString bad = folder.path() + "/bad.zud";
  // A hundred bytes of 7 are no test file, so reading it must fail after the dialog has been
  // answered.
  ASSERT_TRUE(platform::writeFileAtomically(bad, QByteArray(100, '\x07')));
  answers = {bad};
  w.ActOpen->trigger();
  // More than one message is allowed here; the last one has to be the failure to open.
  ASSERT_GE(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("打开数据文件失败！"));
  EXPECT_TRUE(gbHasData);
  // The table and the number of points are as before, so the bad file was turned down before the
  // loaded test was touched.
  EXPECT_EQ(tableTexts(w.SGData), before);
  EXPECT_EQ(w.MyChart->SeriesDistance->count(), points);
  EXPECT_TRUE(gRecentFiles.isEmpty());
}

TEST_F(MainWindowTest, RecentFilesKeepFiveAndAreWrittenAtShutDown) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  QStringList names;
  // Six files, one more than the list holds.
  for (int k = 0; k < 6; ++k) {
    names << folder.path() + QStringLiteral("/t%1.zud").arg(k);
    ASSERT_TRUE(SaveTestFile(names.back()));
  }
  gbSaved = true;
  for (const QString& n : names) w.OpenHistroyFileClick(n);
  // After t0 to t5 the list is t5, t4, t3, t2, t1, with t0 dropped. Opening t2 again moves it to
  // the front and adds no second entry: t2, t5, t4, t3, t1.
  w.OpenHistroyFileClick(names[2]);
  ASSERT_EQ(w.MMHistory->actions().size(), 5);
  EXPECT_EQ(w.MMHistory->actions()[0]->text(), names[2]);
  EXPECT_EQ(w.MMHistory->actions()[1]->text(), names[5]);
  EXPECT_FALSE(gRecentFiles.contains(names[0]));
  EXPECT_EQ(boxes.count(), 0);

  w.close();
  // Closing ends the curve thread while the window object still exists.
  EXPECT_EQ(w.curveThread(), nullptr);
  frm.reset();
  QFile f(folder.path() + "/OldFile.dat");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  // Splitting at the line feed leaves the carriage return on the line, so only its beginning is
  // compared.
  EXPECT_TRUE(lines[0].startsWith(names[2].toUtf8()));
  EXPECT_TRUE(QFile::exists(folder.path() + "/Zud.ini"));
  EXPECT_TRUE(gCurrentData.isEmpty());
}

// A full disk at shut-down: the old settings and recent files stay, and the
// operator is told once, in the program's language.
TEST_F(MainWindowTest, FailedShutDownSaveIsReportedAndKeepsTheOldFiles) {
  for (bool chinese : {true, false}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    ASSERT_TRUE(platform::writeFileAtomically(folder.path() + "/OldFile.dat", "/data/a.zud\r\n"));
    TFrmMain& w = open();
    gbChinese = chinese;
    QByteArray settingsBefore, recentBefore;
    // The files are read after start-up and just before closing, so any difference found later
    // comes from the shut-down.
    ASSERT_TRUE(platform::readWholeFile(folder.path() + "/Zud.ini", &settingsBefore));
    ASSERT_TRUE(platform::readWholeFile(folder.path() + "/OldFile.dat", &recentBefore));
    // The count carries over from the first round, so the check is for one box more and not for
    // exactly one.
    const int before = boxes.count();
    // The limit covers both closing and destroying the window, so the saving fails whichever of
    // the two steps does it.
    platform::testing::setWriteRoomForTesting(0);
    w.close();
    frm.reset();
    platform::testing::setWriteRoomForTesting(-1);
    // The settings and the recent files both fail to be written, yet the operator sees a single
    // message.
    EXPECT_EQ(boxes.count(), before + 1);
    EXPECT_EQ(boxes.lastText(),
              chinese ? QString::fromUtf8("保存设置文件失败！") : "Failed to save the settings file!");
    QByteArray settingsAfter, recentAfter;
    ASSERT_TRUE(platform::readWholeFile(folder.path() + "/Zud.ini", &settingsAfter));
    ASSERT_TRUE(platform::readWholeFile(folder.path() + "/OldFile.dat", &recentAfter));
    // Byte for byte the same: a failed write must not leave a shortened or empty file where the
    // old one was.
    EXPECT_EQ(settingsAfter, settingsBefore);
    EXPECT_EQ(recentAfter, recentBefore);
  }
}

}  // namespace
}  // namespace brevik::testing
