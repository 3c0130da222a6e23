// TFrmSetComm, "通讯设置": the link kind (kept, hidden), the port COM1 to COM16
// and the thirteen port speeds. OK stores the choice in the settings.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace ratoxa {

class TFrmSetComm : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmSetComm(QWidget *owner = nullptr);

  void FormCreate();
  // Stores the lists' choice in giCommStyle, giCommPort and giBaudRate; a
  // list without a choice keeps its setting.
  void BtnOKClick();

  QComboBox *cbCommStyle, *cbCommPort, *cbrate;
  QPushButton *BtnOK, *BtnExit;
};

}  // namespace ratoxa
