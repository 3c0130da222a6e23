// The application object: reads the port settings, creates the frame window
// (which creates the instrument object and opens the port) and owns the
// instrument object until the end.
#pragma once

#include "link/instrument.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace quorvex {

class CMainFrame;

class CQuorvexApp : public QObject {
  Q_OBJECT
 public:
  CQuorvexApp();
  ~CQuorvexApp() override;
  static CQuorvexApp* instance();

  // Start-up; show: the frame is shown maximized.
  bool InitInstance(bool show = true);
  int ExitInstance();
  // The program folder (settings live beside the program).
  static QString GetAppFolder();
  static QString ConfigPath();
  // Port number and baud rate from Config.ini ("%d;%d"); a missing file or a
  // text without ";" leaves them as they are.
  void ReadConfig();
  // Writes "%d;%d" (no line end) whole or not at all.
  bool WriteConfig(int port, int baud);
  void OnAbout();

  CInstrument* m_pInstrument = nullptr;
  QString RecordHeaderText;
  QString ReportText;
  int m_nPort = 1;
  int m_nBaud = 9600;
  QPointer<CMainFrame> m_pMainWnd;
};

}  // namespace quorvex
