// The three parameter forms, one family: TForm3 (manual), TForm4
// (automatic) and TForm5 (arrester). The operator types the values, the
// button sends them in the parameter frame ("参数设置"); once the instrument
// accepts them the same button enters the test ("进入试验").
#pragma once

#include "protocol/device_command.h"
#include "protocol/frames.h"
#include "ui/picture_window.h"

#include <QComboBox>
#include <QLineEdit>

#include <array>

namespace plorn {

QString parameterSetCaption();  // "参数设置"
QString enterTestCaption();     // "进入试验"

class TParameterForm : public PictureForm {
  Q_OBJECT
 public:
  TParameterForm(Plorn& app, const char* name, TestMode mode);

  TestMode mode() const { return mode_; }
  void setCaption(const QString& caption);
  // The instrument's stored parameters of this mode.
  void fillFromEcho(const ParameterEcho& e);
  // The parameters were accepted: the button enters the test, inputs locked.
  void lockForEntry();
  void unlock();
  // Replies of any mode; each form takes those of its own. An echo fills the
  // form and brings it back from the test panel; an acknowledgement locks it.
  void onParameterEcho(const ParameterEcho& e);
  void onParametersAccepted(char letter);

  QComboBox* ComboBox1 = nullptr;  // the voltage-doubler stage
  QLineEdit* MaskEdit1 = nullptr;
  QLineEdit* MaskEdit2 = nullptr;
  QLineEdit* MaskEdit3 = nullptr;
  QLineEdit* MaskEdit4 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // "参数设置" / "进入试验"
  QToolButton* SpeedButton2 = nullptr;  // "返回"

 public slots:
  void SpeedButton1Click();
  void SpeedButton2Click();

 private:
  void sendParameters();
  void enterTest();
  QLineEdit* edit(int i) const;

  TestMode mode_;
};

class TForm3 : public TParameterForm {
  Q_OBJECT
 public:
  // The manual form is also dragged by its own surface (FormMouseDown).
  explicit TForm3(Plorn& app);
};

class TForm4 : public TParameterForm {
  Q_OBJECT
 public:
  explicit TForm4(Plorn& app);
};

class TForm5 : public TParameterForm {
  Q_OBJECT
 public:
  explicit TForm5(Plorn& app);
};

}  // namespace plorn
