// CComDlg "通讯设置": the operator chooses the serial link (port and baud
// rate) or USB. The port and the rate come only from a chosen entry; typed
// text in those two boxes is ignored.
#pragma once

#include <QDialog>

#include <functional>

class QComboBox;

namespace varnex {

class CDeviceLink;

class CComDlg : public QDialog {
  Q_OBJECT
 public:
  // setStatus sets the frame's link pane.
  CComDlg(CDeviceLink* link, std::function<void(const QString&)> setStatus, QWidget* parent = nullptr);

  void OnInitDialog();
  void OnSelchangeType();
  void OnOpenPort();

  QComboBox* m_cmbType;  // 1001
  QComboBox* m_cmbPort;  // 1002
  QComboBox* m_cmbBaud;  // 1003
  // The entries chosen from the lists (-1: none; typing clears the choice).
  int chosenPort() const { return m_nPortChosen; }
  int chosenBaud() const { return m_nBaudChosen; }

 private:
  CDeviceLink* m_pLink;
  std::function<void(const QString&)> m_setStatus;
  int m_nPortChosen = -1;
  int m_nBaudChosen = -1;
};

}  // namespace varnex
