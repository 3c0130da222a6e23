#include "ui/quorvex_app.h"

#include "records/config_text.h"
#include "ui/about_dlg.h"
#include "ui/main_frame.h"

#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/program_folder.h"

#include <cstdlib>

namespace quorvex {

namespace {
CQuorvexApp* gApp = nullptr;
}

CQuorvexApp::CQuorvexApp() { gApp = this; }

CQuorvexApp::~CQuorvexApp() {
  ExitInstance();
  if (gApp == this) gApp = nullptr;
}

CQuorvexApp* CQuorvexApp::instance() { return gApp; }

QString CQuorvexApp::GetAppFolder() { return platform::programFolder(QStringLiteral("Quorvex")); }

QString CQuorvexApp::ConfigPath() { return GetAppFolder() + QStringLiteral("/Config.ini"); }

void CQuorvexApp::ReadConfig() {
  // A file that is there but cannot be read (no regular file, a named pipe
  // among them) is said once and leaves the defaults, as a missing one does.
  QByteArray text;
  if (!platform::readSettingsFile(ConfigPath(), &text)) return;
  ParseConfigText(text.left(1024), &m_nPort, &m_nBaud);
}

bool CQuorvexApp::WriteConfig(int port, int baud) {
  return platform::writeFileAtomically(ConfigPath(), platform::cformatBytes("%d;%d", port, baud));
}

bool CQuorvexApp::InitInstance(bool show) {
  ReadConfig();
  m_pMainWnd = new CMainFrame();
  m_pMainWnd->setAttribute(Qt::WA_DeleteOnClose);
  if (show) m_pMainWnd->showMaximized();
  return true;
}

// Can run twice, once called directly and again from the destructor: the QPointer is null after
// the frame is gone and m_pInstrument is reset, so the second run deletes nothing.
int CQuorvexApp::ExitInstance() {
  // The frame stops the monitor thread before it goes; then the instrument.
  delete m_pMainWnd.data();
  delete m_pInstrument;
  m_pInstrument = nullptr;
  return 0;
}

void CQuorvexApp::OnAbout() {
  CAboutDlg dlg(m_pMainWnd);
  dlg.exec();
}

}  // namespace quorvex
