// The whole program against the simulator: VarnexApp started with its frame,
// the simulator's pty as COM1, message boxes recorded and answered (Yes or
// OK unless a test queues another answer).
#pragma once

#include "link/test_state.h"
#include "link_fixture.h"
#include "protocol/get_mid.h"
#include "records/config_file.h"
#include "testing/window_test.h"
#include "ui/down_form.h"
#include "ui/main_frame.h"
#include "ui/result_page.h"
#include "ui/top_form.h"
#include "ui/varnex_app.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <memory>

#ifdef VARNEX_TORVAUSB_FILE
#include "harness/usb_pipe_server.h"
#include "ui/com_dlg.h"
#include "usb/socket_protocol.h"
#endif

namespace varnex_test {

inline QString u(const char* s) { return QString::fromUtf8(s); }

class VarnexWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start());
    sim.setStreamIntervalMs(300);
    ports = std::make_unique<EnvGuard>("SUITE_PORTS", ("COM1=" + sim.portPath() + ";COM2=/nonexistent/tty").toLocal8Bit());
    varnex::g_bTesting = false;
    varnex::g_nTestPhase = 1;
  }
  void TearDown() override {
    app.reset();
    processEvents(0);
  }
  // Starts the program with the USB library at usbLibrary (by default none
  // there); Config.ini, when given, is written first.
  void startApp(const QByteArray& config = "1;19200",
                const QString& usbLibrary = QStringLiteral("/nonexistent/libTorvaUSB.so")) {
    if (!config.isNull()) writeConfigBytes(config);
    app = std::make_unique<varnex::VarnexApp>(usbLibrary);
    app->m_link.m_readerPassMs = 100;
    app->m_link.m_readerEndPauseMs = 200;
    ASSERT_TRUE(app->InitInstance());
    frame = app->m_pMainWnd.get();
    top = frame->m_pTopForm;
    down = frame->m_pDownForm;
  }
  void writeConfigBytes(const QByteArray& bytes) {
    QFile f(varnex::configPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void chooseItem(int item) {
    const int at = top->m_cmbItem->findText(varnex::itemName(item));
    ASSERT_GE(at, 0) << item;
    top->m_cmbItem->setCurrentIndex(at);
    top->OnSelchangeItem();
  }
  void chooseMode(int mode) {
    top->m_cmbMode->setCurrentIndex(mode);
    top->OnSelchangeMode();
  }
  QStringList boxTexts() const {
    QStringList t;
    for (const auto& b : boxes.boxes()) t << b.text;
    return t;
  }
  QString field(int item, int id) const { return down->page(item)->fieldText(id); }

  sim::TransformerSim sim;
  std::unique_ptr<EnvGuard> ports;
  std::unique_ptr<varnex::VarnexApp> app;
  // These three are borrowed from app, which owns the frame.
  varnex::CMainFrame* frame = nullptr;
  varnex::CTopForm* top = nullptr;
  varnex::CDownForm* down = nullptr;
};

#ifdef VARNEX_TORVAUSB_FILE
// The program over USB: the library beside the program, a simulator of its
// own on the socket backend, USB chosen in the port dialog.
class VarnexUsbWindowTest : public VarnexWindowTest {
 protected:
  void SetUp() override {
    VarnexWindowTest::SetUp();
    usbSim.setStreamIntervalMs(300);
    device.servePair(0, &usbSim);
    ASSERT_TRUE(device.start());
    socket = std::make_unique<EnvGuard>(usb::kSocketEnv, device.socketPath().toLocal8Bit());
  }
  void startOverUsb() {
    ASSERT_NO_FATAL_FAILURE(startApp("2;9600", QStringLiteral(VARNEX_TORVAUSB_FILE)));  // no serial port
    frame->runModal = [](QDialog* d) {
      auto* dlg = static_cast<varnex::CComDlg*>(d);
      dlg->m_cmbType->setCurrentIndex(1);
      dlg->OnOpenPort();
      return dlg->result();
    };
    frame->OnPortSettings();
    ASSERT_EQ(app->m_link.m_nLinkMode, varnex::kLinkUsb);
  }

  sim::TransformerSim usbSim;
  sim::UsbPipeServer device;
  std::unique_ptr<EnvGuard> socket;
};
#endif

}  // namespace varnex_test
