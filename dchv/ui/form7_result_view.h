// TForm7, the result view of a finished test: the report, stored in the
// instrument ("保存"), printed on its printer ("打印"), or back to the panel.
#pragma once

#include "protocol/frames.h"
#include "ui/picture_window.h"

#include <QPlainTextEdit>

namespace plorn {

class TForm7 : public PictureForm {
  Q_OBJECT
 public:
  explicit TForm7(Plorn& app);
  QPlainTextEdit* RichEdit1 = nullptr;
  QLabel* Label2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // "保存"
  QToolButton* SpeedButton2 = nullptr;  // "返回"
  QToolButton* SpeedButton3 = nullptr;  // "打印"

  // A finished test: the panel closes, the view shows its report, and the
  // result is stored on this computer.
  void onResult(const ResultFrame& r);
  // The instrument stored the shown result ('s').
  void onStoredInInstrument();

 public slots:
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
};

QPlainTextEdit* makeRecordEdit(QWidget* parent, const QRect& g);

}  // namespace plorn
