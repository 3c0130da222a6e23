// "关于 Quorvex": the program's name and version.
#pragma once

#include <QDialog>

namespace quorvex {

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace quorvex
