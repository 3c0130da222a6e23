// TForm1, the start window and main window: the instrument's front panel
// with the connection status, the big button that enters the function menu
// once the instrument answered, "本地查询" and the close button over the
// power switch. Its timer probes the instrument once a second, ten times.
#pragma once

#include "ui/picture_window.h"

#include <QTimer>

namespace plorn {

class TForm1 : public PictureForm {
  Q_OBJECT
 public:
  explicit TForm1(Plorn& app);

  QToolButton* SpeedButton1 = nullptr;  // the connection result; enters the menu
  QToolButton* SpeedButton2 = nullptr;  // close, over the power switch
  QToolButton* SpeedButton3 = nullptr;  // "本地查询"
  QLabel* Label1 = nullptr;             // status text
  QTimer* Timer1 = nullptr;             // connect timer, 1000 ms

  int ticks() const { return ticks_; }
  void setStatus(const QString& text);
  QString statusText() const { return status_; }
  // The instrument answered the probe.
  void onConnected();

 public slots:
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void Timer1Timer();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  int ticks_ = 0;
  const unsigned char probe_ = 0xAA;
  QString status_;
};

QString connectingText();
QString connectFailedText();
QString connectedText();

}  // namespace plorn
