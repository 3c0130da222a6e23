// The Word and Excel exports from the main window: the dialog, the busy
// window, the files made from the loaded test and what the desktop is asked
// to show.
#include "ui_fixture.h"

#include "export/word_report.h"
#include "export_pms.h"
#include "export_test_support.h"
#include "frm_process.h"
#include "office/open_path.h"
#include "office/template_document.h"
#include "office/workbook_reader.h"
#include "platform/atomic_file.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace brevik::testing {
namespace {

// Fixture for the export tests. loaded() fills the window with a hand-made test and known titles,
// and shownGridRow() reads back what the grid displays, so a test can compare an exported file
// with the window instead of with result figures of its own. opened stands in for the desktop: it
// collects the paths the program asks to show, and setResult() decides whether such a request
// succeeds.
class ExportTest : public MainWindowTest {
 protected:
  // The record is filled and its mode set before RefreshResults() and DrawCurves() run, since the
  // grid the tests read later is worked out there. The titles go in last, through the window's
  // edit boxes.
  TFrmMain& loaded(bool threePhase = false) {
    TFrmMain& w = open();
    LoadHandMadeClose(3, true, threePhase ? 3 : 1);
    if (threePhase) gTestRecord.iTestMode = 4;
    w.RefreshResults();
    w.DrawCurves(false);
    // The last title reads like a spreadsheet formula. The Word and Excel tests check that it
    // arrives as the text =1+1 and not as a calculated 2.
    const QStringList titles{"ZN63A-12",     "某开关厂", "SN-0042", "2019-05-06", "一号变电站",
                             "供电局试验所", "张三",     "Brevik",  "2026-12-26", "=1+1"};
    for (int i = 0; i < 10; ++i) w.TitleBoxes()[size_t(i)]->setText(titles[i]);
    return w;
  }
  QStringList shownGridRow(const TFrmMain& w, int row) {
    QStringList out;
    // The phase table is four columns wide, the channel grid as wide as the window reports. Both
    // cell functions take the column first, then the row.
    const int columns = w.phaseTableShown() ? 4 : w.channelColumns();
    for (int c = 0; c < columns; ++c)
      out << (w.phaseTableShown() ? w.phaseCell(c, row) : w.channelCell(c, row));
    return out;
  }
  // Presses Cancel on the busy window as soon as one shows.
  void cancelBusyWhenShown() {
    // The test is held inside trigger() while the busy window is up, so the click has to come from
    // a timer that fires when the export lets events through. Its parent is qApp, so it outlives
    // this call.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* busy = qobject_cast<TFrmProcess*>(top); busy && busy->isVisible()) {
          busy->BtnCancel->click();
          // This runs inside the timer's own signal, so the timer is deleted later and not on the
          // spot. That also ends the polling after one click.
          timer->deleteLater();
          return;
        }
    });
    // With an interval of zero the timer fires on each pass of the event loop, and it keeps
    // looking until a busy window is visible.
    timer->start(0);
  }
  office::OpenPathRecorder opened;
};

TEST_F(ExportTest, WordExportFillsTheTemplateFromTheWindowAndShowsTheDocument) {
  TFrmMain& w = loaded();
  ASSERT_TRUE(WriteReportTemplate(TemplateFilePath()));
  // The ending of the chosen name is replaced from its first dot on: "试验.b.doc" has to become
  // "试验.docx".
  answers = {folder.path() + "/Report/试验.b.doc"};
  w.ActExportWord->trigger();
  ASSERT_EQ(chooserCalls.size(), 1u);
  EXPECT_TRUE(chooserCalls[0].save);
  EXPECT_EQ(chooserCalls[0].folder, folder.path() + "/Report");
  EXPECT_EQ(chooserCalls[0].title, "导出测试数据");
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  const QString target = folder.path() + "/Report/试验.docx";
  EXPECT_EQ(opened.paths(), QStringList({target}));
  EXPECT_TRUE(QFile::exists(folder.path() + "/t.png"));
  EXPECT_EQ(w.NanBook->currentWidget(), w.pPara);

  office::TemplateDocument doc;
  ASSERT_TRUE(doc.open(target));
  const QList<QStringList> t = doc.tableTexts();
  // Five rows of titles and thirteen grid rows make 18. Title i stands in row i % 5, in column 1
  // for the first five and column 3 for the rest: title 9, "=1+1", is at [4][3]. Grid row r
  // follows at r + 5.
  ASSERT_EQ(t.size(), 18);
  EXPECT_EQ(t[0][1], "ZN63A-12");
  EXPECT_EQ(t[4][1], "一号变电站");
  EXPECT_EQ(t[0][3], "供电局试验所");
  EXPECT_EQ(t[4][3], "=1+1");
  for (int r = 0; r < 13; ++r) {
    const QStringList grid = shownGridRow(w, r);
    // The document's row is cut to the width of the grid before the comparison, because it may
    // have more cells.
    EXPECT_EQ(t[r + 5].mid(0, grid.size()), grid) << r;
  }
  // Guards the loop above, which would also pass if the grid and the document were both empty.
  EXPECT_FALSE(t[6][1].isEmpty()) << "a result of the hand-made close";
}

TEST_F(ExportTest, WordExportWithoutTemplateSaysSoAndWritesNothing) {
  for (bool chinese : {true, false}) {
    TFrmMain& w = loaded();
    gbChinese = chinese;
    boxes.clear();
    answers = {folder.path() + "/Report/a.docx"};
    w.ActExportWord->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(boxes.boxes()[0].caption, ProductTitle());
    EXPECT_EQ(boxes.lastText(),
              chinese ? "系统数据已遭到破坏！\r\r请重新安装系统！" : "Can not find Model file!");
    EXPECT_FALSE(QFile::exists(folder.path() + "/Report/a.docx"));
    EXPECT_TRUE(opened.paths().isEmpty());
    // Destroys this round's window, so that the next loaded() starts from a new one in the other
    // language.
    frm.reset();
  }
}

TEST_F(ExportTest, CancelOnTheBusyWindowLeavesNoFileAndShowsNothing) {
  TFrmMain& w = loaded();
  ASSERT_TRUE(WriteReportTemplate(TemplateFilePath()));
  // The answers are used in order: the first by the Word export, the second by the Excel export.
  answers = {folder.path() + "/Report/a.docx", folder.path() + "/Report/b.xlsx"};
  cancelBusyWhenShown();
  w.ActExportWord->trigger();
  // The first timer went away with its click, so the second export needs a new one.
  cancelBusyWhenShown();
  w.ActExportExcel->trigger();
  // Cancelling is not a failure: no message appears, and the empty folder listing also rules out a
  // half-written file under some other name.
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_TRUE(opened.paths().isEmpty());
  EXPECT_EQ(QDir(folder.path() + "/Report").entryList(QDir::Files), QStringList());
}

TEST_F(ExportTest, ExcelExportWritesThePhaseSummaryAndShowsTheFolder) {
  TFrmMain& w = loaded(true);
  // Without the phase table on view, shownGridRow() would read the channel grid and the comparison
  // below would be with the wrong figures.
  ASSERT_TRUE(w.phaseTableShown());
  gbChinese = false;
  answers = {folder.path() + "/Report/three.phase"};
  w.ActExportExcel->trigger();
  ASSERT_EQ(chooserCalls.size(), 1u);
  EXPECT_EQ(chooserCalls[0].title, "export test data");
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  // The Excel export asks for the folder to be shown, where the Word export asks for the document
  // itself.
  EXPECT_EQ(opened.paths(), QStringList({folder.path() + "/Report"}));
  office::WorkbookReader book;
  ASSERT_TRUE(book.open(folder.path() + "/Report/three.xlsx"));
  // Rows and columns count from 1 here. The titles take rows 3 to 7, the first five in column 2
  // and the others in column 6, so title 9 is at row 3 + 4 = 7. The grid starts at row 8.
  EXPECT_EQ(book.text(3, 1), "Breaker type");
  EXPECT_EQ(book.text(3, 2), "ZN63A-12");
  EXPECT_EQ(book.text(7, 6), "=1+1");
  for (int r = 0; r < 13; ++r) {
    const QStringList grid = shownGridRow(w, r);
    ASSERT_EQ(grid.size(), 4);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(book.text(r + 8, c + 1), grid[c]) << r << "," << c;
    EXPECT_EQ(book.text(r + 8, 5), "");
  }
}

TEST_F(ExportTest, ExcelExportIntoAFolderThatIsGoneSaysItFailed) {
  TFrmMain& w = loaded();
  answers = {folder.path() + "/gone/a.xlsx"};
  w.ActExportExcel->trigger();
  ASSERT_EQ(boxes.count(), 1);
  // Only the beginning is compared; the reason that follows the path is left open.
  EXPECT_TRUE(boxes.lastText().startsWith("转换成Excel格式失败！\n" + folder.path() + "/gone/a.xlsx"))
      << boxes.lastText().toStdString();
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Warning);
  EXPECT_FALSE(QFile::exists(folder.path() + "/gone/a.xlsx"));
}

// Each export that cannot write its file (here a full disk) keeps its text
// and says on a second line what failed and where; one whose file the
// desktop cannot show says where the file was saved.
TEST_F(ExportTest, EachExportSaysWhatFailedAndWhereTheFileIs) {
  // action is a pointer to a member of TFrmMain, which lets one loop trigger three different
  // actions. chosen is the name as picked in the dialog, target the name the file must end up
  // with.
  struct Case {
    const char* what;
    QAction* TFrmMain::*action;
    const char* chosen;
    const char* target;  // in Report/
    const char* message;
    bool folderShown;
  };
  const Case cases[] = {
      {"Word", &TFrmMain::ActExportWord, "w.doc", "w.docx", "系统操作发生意外！", false},
      {"Excel", &TFrmMain::ActExportExcel, "e", "e.xlsx", "转换成Excel格式失败！", true},
      {"maintenance system", &TFrmMain::ActPMS, "p", "p.xlsx", "转换成Excel格式失败！", true},
  };
  // The maintenance-system export asks through a chooser of its own, so this one draws on the same
  // answers as the others. With no answer left it returns an empty name, which means cancelled.
  SetPmsFileChooser([&](QWidget*, const QString&, const QStringList&, const QString&, int* entry) {
    *entry = 3;  // 472, overwrite
    const QString next = answers.empty() ? QString() : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return next;
  });
  TFrmMain& w = loaded();
  ASSERT_TRUE(WriteReportTemplate(TemplateFilePath()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString target = folder.path() + "/Report/" + c.target;
    boxes.clear();
    answers = {folder.path() + "/Report/" + c.chosen};
    // Room for zero bytes makes the write fail with ENOSPC. The limit is lifted with -1 straight
    // after the export, because the second half of the round has to write the same file.
    platform::testing::setWriteRoomForTesting(0);
    (w.*c.action)->trigger();
    platform::testing::setWriteRoomForTesting(-1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8(c.message) + "\n" + target +
                                    " cannot be written: " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Warning);
    EXPECT_FALSE(QFile::exists(target));

    boxes.clear();
    // Now the file is written and it is the desktop that refuses, so the message must name the
    // saved file and the file must exist.
    opened.setResult(false);
    answers = {folder.path() + "/Report/" + c.chosen};
    (w.*c.action)->trigger();
    opened.setResult(true);
    ASSERT_TRUE(QFile::exists(target));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.lastText(), c.folderShown ? "试验报告已保存到 " + target + "，但未能打开它所在的文件夹。"
                                              : "试验报告已保存到 " + target + "，但未能打开。");
    EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(boxes.boxes()[0].caption, ProductTitle());
  }
  // The chooser refers to this fixture, so it is taken out before the test ends.
  SetPmsFileChooser({});
  // In English too.
  gbChinese = false;
  boxes.clear();
  opened.setResult(false);
  // w.docx is still there from the loop and is replaced without a question: the one box is the
  // message about opening it.
  answers = {folder.path() + "/Report/w.doc"};
  w.ActExportWord->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(),
            "The report was saved to " + folder.path() + "/Report/w.docx, but it could not be opened.");
}

TEST_F(ExportTest, PmsExportTakesTheItemFromTheChosenEntryAndWritesTheSwitchedOnChannels) {
  TFrmMain& w = loaded();
  // Channel numbers run from 1 while iTimeDisplay counts from 0. channelCell() takes the channel
  // number directly as its row.
  std::vector<int> onChannels;
  for (int c = 1; c <= 12; ++c)
    if (gTestRecord.iTimeDisplay[c - 1] == 1) onChannels.push_back(c);
  ASSERT_FALSE(onChannels.empty());
  QStringList entries;
  QString title, startFolder;
  // "2014-05" typed with the entry 472 (add): the hyphen is part of the name.
  SetPmsFileChooser(
      [&](QWidget*, const QString& folderIn, const QStringList& e, const QString& t, int* entry) {
        entries = e;
        title = t;
        startFolder = folderIn;
        *entry = 2;
        return folder.path() + "/Report/2014-05";
      });
  w.ActPMS->trigger();
  SetPmsFileChooser({});
  EXPECT_EQ(entries, PmsFilterEntries());
  EXPECT_EQ(title, "导出测试数据");
  EXPECT_EQ(startFolder, folder.path() + "/Report");
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  EXPECT_EQ(opened.paths(), QStringList({folder.path() + "/Report"}));
  office::WorkbookReader book;
  ASSERT_TRUE(book.open(folder.path() + "/Report/2014-05.xlsx"));
  ASSERT_EQ(book.sheetCount(), 2);
  EXPECT_EQ(book.sheetName(2), PmsSheetName(472));
  EXPECT_EQ(book.text(1, 13, 2), QString(gTestRecord.strSetZZDW.text()));
  for (size_t i = 0; i < onChannels.size(); ++i) {
    // Switched-on channels are packed without gaps from row 4. If channels 1, 5 and 9 were on,
    // they would fill rows 4, 5 and 6.
    const int row = 4 + int(i), channel = onChannels[i];
    EXPECT_EQ(book.text(2, row, 2), w.channelCell(0, channel));
    EXPECT_EQ(book.text(2, row, 4), w.channelCell(1, channel)) << "close time";
    EXPECT_FALSE(book.text(2, row, 5).isEmpty()) << "channel speed";
    // The maximum speed is one value for the whole test, read from row 12 of the grid, so it
    // repeats in each exported row.
    EXPECT_EQ(book.text(2, row, 6), w.channelCell(5, 12)) << "maximum speed";
  }
  // The row after the last switched-on channel must be empty, which shows that the switched-off
  // ones were left out.
  EXPECT_EQ(book.text(2, 4 + int(onChannels.size()), 2), "");
}

}  // namespace
}  // namespace brevik::testing
