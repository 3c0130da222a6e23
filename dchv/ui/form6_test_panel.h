// TForm6, the test panel: the live voltage, currents and time on a green
// display, the state text, the progress, three lamps, the high-voltage
// commands with their gaps and the arrow buttons of a manual test.
#pragma once

#include "protocol/frames.h"
#include "protocol/test_state.h"
#include "ui/picture_window.h"
#include "ui/step_queue.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>

namespace plorn {

// A round lamp (the shape control).
class TShape : public QWidget {
  Q_OBJECT
 public:
  TShape(const char* name, QWidget* parent);
  void setColor(LampColor c);
  LampColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  LampColor color_ = LampColor::White;
};

class TForm6 : public PictureForm {
  Q_OBJECT
 public:
  explicit TForm6(Plorn& app);

  QLabel* Label1 = nullptr;  // the title: mode text and two blanks
  QLabel* Label3 = nullptr;  // the state text
  QLabel* Label4 = nullptr;  // the progress text
  QLabel* Label5 = nullptr;  // parameter summary
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QLineEdit* Edit1 = nullptr;  // voltage
  QLineEdit* Edit2 = nullptr;  // total current
  QLineEdit* Edit3 = nullptr;  // test-object current
  QLineEdit* Edit4 = nullptr;  // voltage application time
  QLineEdit* Edit5 = nullptr;  // second test-object current, beside Edit3
  QProgressBar* ProgressBar1 = nullptr;
  TShape* Shape1 = nullptr;  // above "0.75U"
  TShape* Shape2 = nullptr;  // above "高压通"
  TShape* Shape3 = nullptr;  // above "高压断"
  QToolButton* SpeedButton1 = nullptr;  // "0.75U"
  QToolButton* SpeedButton2 = nullptr;  // "高压通"
  QToolButton* SpeedButton3 = nullptr;  // "高压断"
  QToolButton* SpeedButton4 = nullptr;  // double arrow left
  QToolButton* SpeedButton5 = nullptr;  // arrow left
  QToolButton* SpeedButton6 = nullptr;  // arrow right
  QToolButton* SpeedButton7 = nullptr;  // double arrow right
  QToolButton* SpeedButton8 = nullptr;  // "返回" ("退出" after a protection trip)

  void setLamps(LampPattern p);
  void setArrowsVisible(bool on);
  void setState(const QString& text);
  // Edit3 alone (113 wide) or Edit3 and Edit5 side by side (57 each).
  void setSecondCurrentShown(bool on);
  void clearValues();
  void stopSequences() { sequence_.clear(); }
  bool sequenceBusy() const { return sequence_.busy(); }

  // The replies that drive the panel: the high-voltage acknowledgements
  // 'R', 'G' and 'Y', and the live status (values, progress, state, lamps,
  // a protection trip).
  void onHighVoltageOn();
  void onHighVoltageOff();
  void onThreeQuarterU();
  void onStatus(const StatusFrame& s);
  // The instrument was taken out of its test after a trip (or did not
  // answer, which the operator is told): the program ends.
  void onTestLeft(bool answered);

  // The gaps of the command sequences, in ms.
  int gapBeforeCommandMs = 150;
  int gapAfterCommandMs = 250;

 public slots:
  void FormShow();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void SpeedButton7Click();
  void SpeedButton8Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void highVoltageCommand(unsigned char c);
  void arrowCommand(unsigned char c);
  StepQueue sequence_;
};

}  // namespace plorn
