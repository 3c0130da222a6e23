// The port settings dialog "端口配置": a port from COM1..COM20 and a baud rate;
// OK opens the port and writes Config.ini.
#pragma once

#include <QDialog>

class QComboBox;

namespace quorvex {

class CMainFrame;

class CCommDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CCommDlg(CMainFrame* frame, QWidget* parent = nullptr);

  static const QStringList& BaudRates();

  QComboBox* m_port;
  QComboBox* m_baud;

 public slots:
  void OnOpenPort();

 private:
  CMainFrame* m_frame;
};

}  // namespace quorvex
