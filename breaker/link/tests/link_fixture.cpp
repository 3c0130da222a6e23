/*
 * Builds and takes down the surroundings of the link tests, over the serial line or in USB mode,
 * and records what the link shows its host. Both fixtures begin by putting the global reply state,
 * record and options back to known values, then register their host and start a simulator. The
 * link reaches these objects through globals, so tear-down must unregister them before the test
 * object goes.
 */
#include "link/tests/link_fixture.h"

#include "link/brantz_binding.h"
#include "platform/message_box.h"
#include "protocol/reply_parser.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "ui/frm_process.h"
#include "usb/socket_protocol.h"

#include <QPushButton>

platform::ProgressReporter* RecordingHost::openBusy(const QString& tip, int countMin, int countMax,
                                                    int processMin, int processMax) {
  auto* w = new TFrmProcess(nullptr);
  w->SetTip(tip);
  w->SetCountRange(countMin, countMax);
  w->SetProcessRange(processMin, processMax);
  if (hideCancel) w->HideCancel();
  w->show();
  tips << tip;
  ++opened;
  current = w;
  return w;
}

void RecordingHost::closeBusy(platform::ProgressReporter* busy) {
  auto* w = static_cast<TFrmProcess*>(busy);
  // Only the window showing now is forgotten; closing an older one leaves current alone.
  if (w == current) current = nullptr;
  CloseProgress(w);
  ++closed;
}

void RecordingHost::showError(const QString& text) {
  platform::messageBox(nullptr, text, brevik::ProductTitle(), platform::MsgIcon::Error,
                       platform::MbOk);
}

void ResetLinkState() {
  using namespace brevik;
  gTestRecord = DefaultTestRecord();
  gCmdType = 0;
  gbWaiting = false;
  gbReplyOk = false;
  giRecvCount = giExpectLen = 0;
  gReplyBuf.clear();
  gStatusBuf.clear();
  gDataBuf.clear();
  giDevSampleOption = giDevPowerOption = giDevFeatureNibble = 0;
  gbCommMode = false;
  gbChinese = true;
}

void LinkTest::SetUp() {
  ResetLinkState();
  // Kept before any step that can fail, so TearDown restores the bound whatever a test set it to.
  savedRounds = brevik::giWaitRounds;
  brevik::giWaitRounds = 300;  // about 3 s: every no-reply case stays short
  receiver = std::make_unique<brevik::TCommDataWindow>();
  brevik::SetCommDataTarget(receiver.get());
  brevik::SetLinkHost(&host);
  sim = std::make_unique<sim::BreakerSim>();
  QString error;
  ASSERT_TRUE(sim->start(&error)) << error.toStdString();
  comm = std::make_unique<brevik::TSerialComm>();
  brevik::SetSerialComm(comm.get());
}

// The port goes first: its reader thread must have ended before the simulator and receiver it
// works with are destroyed.
void LinkTest::TearDown() {
  comm.reset();  // stops and joins the reader thread
  brevik::SetSerialComm(nullptr);
  brevik::SetLinkHost(nullptr);
  brevik::SetCommDataTarget(nullptr);
  sim.reset();
  receiver.reset();
  brevik::giWaitRounds = savedRounds;
}

bool LinkTest::openPort() {
  comm->SetCallback(&brevik::SerialReceive);
  return comm->Open(sim->portPath(), 57600, 8, 0, 0, 0);
}

QStringList LinkTest::requestsHex() const {
  QStringList out;
  for (const QByteArray& r : sim->requests()) out << hex(r);
  return out;
}

void UsbLinkTest::SetUp() {
  ResetLinkState();
  brevik::gbCommMode = true;
  brevik::SetLinkHost(&host);
  brevik::SetBrantzLibraryPath(QStringLiteral(BRANTZ_LIBRARY_FILE));
  device = std::make_unique<sim::BreakerUsbDevice>();
  QString error;
  ASSERT_TRUE(device->start(QString(), &error)) << error.toStdString();
  // The variable holds for the whole process, so TearDown must unset it or later tests would look
  // for a closed socket.
  qputenv(usb::kSocketEnv, device->socketPath().toLocal8Bit());
}

void UsbLinkTest::TearDown() {
  device.reset();
  qunsetenv(usb::kSocketEnv);
  brevik::SetLinkHost(nullptr);
  brevik::gbCommMode = false;
}
