// The transformer tester's application: one device link for the whole run,
// the port settings, and the start-up that refuses a second instance, opens
// the serial port from Config.ini and shows the main frame.
#pragma once

#include "link/device_link.h"

#include <QString>

#include <memory>

namespace platform {
class SingleInstance;
}

namespace varnex {

class CMainFrame;

extern const char kInstanceMarker[];  // "Varnex_AUTHOR_Jorim_20100818"

class VarnexApp {
 public:
  explicit VarnexApp(const QString& usbLibrary = QString::fromLatin1(kTorvaUsbLibrary));
  ~VarnexApp();

  // False ends the program (a second instance).
  bool InitInstance();

  static QString GetMid(const QString& source, const QString& start, const QString& end);
  static QString GetAppFolder();
  void ReadConfig(int* port, int* baud) const;

  CDeviceLink m_link;
  int m_nPort = 1;
  int m_nBaud = 19200;
  std::unique_ptr<CMainFrame> m_pMainWnd;

 private:
  std::unique_ptr<platform::SingleInstance> m_mutex;
};

}  // namespace varnex
