/*
 * Starts the program in a fixed order: claim the instance marker, read the port settings, open the
 * serial port, then build the main frame on the one shared link.
 */
#include "ui/varnex_app.h"

#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "protocol/get_mid.h"
#include "records/config_file.h"
#include "ui/main_frame.h"

namespace varnex {

const char kInstanceMarker[] = "Varnex_AUTHOR_Jorim_20100818";

VarnexApp::VarnexApp(const QString& usbLibrary) : m_link(usbLibrary) {}

VarnexApp::~VarnexApp() {
  // The frame was given a raw pointer to m_link, so it goes first, while the link still exists.
  m_pMainWnd.reset();
  m_link.StopReader();
}

QString VarnexApp::GetMid(const QString& source, const QString& start, const QString& end) {
  return getMid(source, start, end);
}

QString VarnexApp::GetAppFolder() { return appFolder(); }

void VarnexApp::ReadConfig(int* port, int* baud) const {
  const PortSettings s = readConfig();
  *port = s.port;
  *baud = s.baud;
}

bool VarnexApp::InitInstance() {
  // Held in a member so the claim outlasts this call; a second instance returns before it touches
  // the port.
  m_mutex = std::make_unique<platform::SingleInstance>(QString::fromLatin1(kInstanceMarker));
  if (!m_mutex->acquired()) {
    platform::messageBox(nullptr, QStringLiteral("程序已启动!"), QStringLiteral("系统提示"),
                         platform::MsgIcon::Information);
    return false;
  }
  ReadConfig(&m_nPort, &m_nBaud);
  m_link.OpenSerial(m_nPort, m_nBaud);  // a failure is silent: no link mode
  // Built even when the port did not open.
  m_pMainWnd = std::make_unique<CMainFrame>(&m_link, m_nPort, m_nBaud);
  m_pMainWnd->showMaximized();
  return true;
}

}  // namespace varnex
