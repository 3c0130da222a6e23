// The busy window: a small borderless window with a tip text, two vertical
// progress bars, an hourglass animation stepped by a 100 ms timer and a
// Cancel button whose press sets a flag that the waiting code polls. Created
// for one use and freed when it closes. While it shows, the windows behind it
// take no input, so no second operation can start in the middle of one.
#pragma once

#include "platform/progress.h"

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QFrame;

class TFrmProcess : public QDialog, public platform::ProgressReporter {
  Q_OBJECT
 public:
  explicit TFrmProcess(QWidget* owner = nullptr);
  ~TFrmProcess() override;

  // The program's form translation (relabels the controls by objectName);
  // run by FormCreate when set.
  static void setTranslator(std::function<void(QWidget*)> translate);

  bool Cancelled() const { return cancelled_; }
  void SetCountRange(int min, int max);
  void SetProcessRange(int min, int max);
  void SetPositions(int count, int process);
  void SetTip(const QString& text);
  void HideCancel();
  void ShowFrame(int n);
  int frame() const { return frame_; }

  // ProgressReporter: StepProgress and the ranges for code without widgets.
  bool step(int count, int process) override;
  void setTip(const QString& tip) override { SetTip(tip); }
  void setCountRange(int min, int max) override { SetCountRange(min, max); }
  void setProcessRange(int min, int max) override { SetProcessRange(min, max); }
  bool cancelled() const override { return Cancelled(); }

  QLabel* lblTip = nullptr;
  QProgressBar* PBCount = nullptr;
  QProgressBar* PBProcess = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* BtnCancel = nullptr;
  QTimer* Timer1 = nullptr;

 public slots:
  void Timer1Timer();
  void BtnCancelClick();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
  QFrame* panel_ = nullptr;
  std::vector<QPixmap> ImageList1;
  int frame_ = 1;
  bool cancelled_ = false;
};

// The polling pair of every operation that waits with the busy window:
// StepProgress shows the positions, repaints, lets events run for 10 ms and
// returns whether Cancel was pressed; CloseProgress closes (and so frees) it.
bool StepProgress(TFrmProcess* frm, int count, int process);
void CloseProgress(TFrmProcess*& frm);
