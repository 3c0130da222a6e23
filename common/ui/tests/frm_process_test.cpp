/*
 * Takes the busy window from creation to its deferred deletion, with mouse clicks for Cancel and
 * direct calls to Timer1Timer instead of waiting for ticks. The windows are made with new and then
 * closed, not deleted, since closing frees them.
 */
#include "ui/frm_process.h"

#include "testing/window_test.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class FrmProcessTest : public WindowTest {};

TEST_F(FrmProcessTest, CancelSetsTheFlagAndANewWindowStartsClear) {
  TFrmProcess* a = new TFrmProcess;
  // Also shows the window, so that the clicks below land on a visible button.
  EXPECT_FALSE(StepProgress(a, 1, 1));
  QTest::mouseClick(a->BtnCancel, Qt::LeftButton);
  // A second press must leave the flag set, not toggle it back.
  QTest::mouseClick(a->BtnCancel, Qt::LeftButton);
  EXPECT_TRUE(StepProgress(a, 1, 2));
  // Taken before CloseProgress sets a to null.
  QPointer<TFrmProcess> guard(a);
  CloseProgress(a);
  EXPECT_EQ(a, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());  // closing frees it
  TFrmProcess* b = new TFrmProcess;
  EXPECT_FALSE(b->Cancelled());
  CloseProgress(b);
}

TEST_F(FrmProcessTest, RangesPositionsTipAndDefaults) {
  TFrmProcess* f = new TFrmProcess;
  EXPECT_EQ(f->lblTip->text(), QString::fromUtf8("系统正在检测数据，请稍候 ..."));
  EXPECT_EQ(f->BtnCancel->text(), QString::fromUtf8("取消"));
  EXPECT_EQ(f->size(), QSize(298, 165));
  EXPECT_EQ(f->PBCount->maximum(), 100);
  f->SetCountRange(1, 2);
  f->SetProcessRange(1, 12000);
  EXPECT_EQ(f->PBCount->value(), 1);
  EXPECT_EQ(f->PBProcess->maximum(), 12000);
  f->SetPositions(2, 6000);
  EXPECT_EQ(f->PBProcess->value(), 6000);
  f->SetTip("reading");
  EXPECT_EQ(f->lblTip->text(), QString("reading"));
  f->HideCancel();
  EXPECT_FALSE(f->BtnCancel->isVisibleTo(f));
  EXPECT_EQ(f->height(), 150);
  f->close();
}

TEST_F(FrmProcessTest, AnimationWrapsAndShowFrameClamps) {
  TFrmProcess* f = new TFrmProcess;
  EXPECT_EQ(f->frame(), 1);
  // Four ticks go 2, 3, 4 and back to 1.
  for (int i = 0; i < 4; ++i) f->Timer1Timer();
  EXPECT_EQ(f->frame(), 1);
  f->Timer1Timer();
  EXPECT_EQ(f->frame(), 2);
  f->ShowFrame(0);
  QImage first = f->Image1->pixmap().toImage();
  f->ShowFrame(1);
  EXPECT_EQ(f->Image1->pixmap().toImage(), first);
  f->ShowFrame(9);
  QImage last = f->Image1->pixmap().toImage();
  f->ShowFrame(4);
  EXPECT_EQ(f->Image1->pixmap().toImage(), last);
  // Without this, the equal pictures above would prove nothing if all frames looked alike.
  EXPECT_NE(first, last);
  f->close();
}

TEST_F(FrmProcessTest, TranslatorRunsOnCreateAndWindowsBehindAreBlocked) {
  int translated = 0;
  // Set before the window is made, because the constructor runs it.
  TFrmProcess::setTranslator([&](QWidget* w) {
    ++translated;
    w->findChild<QPushButton*>("BtnCancel")->setText("Cancel");
  });
  QMainWindow main;
  main.show();
  TFrmProcess* f = new TFrmProcess(&main);
  StepProgress(f, 1, 1);
  EXPECT_EQ(translated, 1);
  EXPECT_EQ(f->BtnCancel->text(), QString("Cancel"));
  EXPECT_EQ(f->windowModality(), Qt::ApplicationModal);
  // The translator is shared by the whole program and refers to the local counter, so it must be
  // gone before this test returns.
  TFrmProcess::setTranslator(nullptr);
  f->close();
}
