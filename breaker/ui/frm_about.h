// "关于": the program title and version.
#pragma once

#include <QDialog>

// Declares a small dialog whose constructor builds the widgets and calls FormCreate for the texts,
// so callers need only show it.
class QLabel;
class QPushButton;

namespace brevik {

class TFrmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmAbout(QWidget* parent = nullptr);
  void FormCreate();

  QLabel* Image1 = nullptr;
  QLabel* lblSystemtitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblDate = nullptr;
  QLabel* lblRights = nullptr;
  QPushButton* BtnOk = nullptr;
};

}  // namespace brevik
