// The breaker analyzer's link against its instrument simulator: the program's
// own TSerialComm on the simulator's pty, the WM_COMMDATA receiver on the test
// thread, and a host whose busy windows are real TFrmProcess windows and
// whose messages go to the message-box recorder.
#pragma once

#include "breaker/breaker_sim.h"
#include "breaker/breaker_usb_sim.h"
#include "link/comm_port.h"
#include "link/instrument_link.h"
#include "link/link_host.h"
#include "protocol/tests/hex_text.h"
#include "testing/window_test.h"

#include <QStringList>

#include <memory>

class TFrmProcess;

class RecordingHost : public brevik::TLinkHost {
 public:
  platform::ProgressReporter* openBusy(const QString& tip, int countMin, int countMax,
                                       int processMin, int processMax) override;
  void closeBusy(platform::ProgressReporter* busy) override;
  void setLinkStatus(const QString& text) override { status = text; }
  void setTimeAxisTitle(const QString& text) override { axisTitle = text; }
  void updateCaption() override { ++captions; }
  void showError(const QString& text) override;

  QString status, axisTitle;
  QStringList tips;
  int captions = 0;
  int opened = 0, closed = 0;
  TFrmProcess* current = nullptr;  // the busy window showing now
  bool hideCancel = false;
};

// Resets the program's link state (reply state, record, options) to a fresh start.
void ResetLinkState();

// The link in USB mode: the Brantz library bound, its pipes on the USB side
// of a breaker simulator served over a socket.
class UsbLinkTest : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  RecordingHost host;
  std::unique_ptr<sim::BreakerUsbDevice> device;
};

class LinkTest : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the program's port on the simulator's pty.
  bool openPort();
  // Bytes of each request the simulator received whole, as hex texts.
  QStringList requestsHex() const;

  RecordingHost host;
  std::unique_ptr<brevik::TCommDataWindow> receiver;
  std::unique_ptr<sim::BreakerSim> sim;
  std::unique_ptr<brevik::TSerialComm> comm;
  int savedRounds = 0;
};
