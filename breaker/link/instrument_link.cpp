/*
 * Carries requests to the instrument and judges the replies, over USB when gbCommMode is set and
 * over RS-232 otherwise. On the serial side the reader thread blocks in SerialReceive until the
 * user-interface thread has parsed the delivery in WMCommData. Meanwhile SendSerialCommand sits in
 * WaitReply, whose pauses let those messages in, until gbWaiting falls and gbReplyOk holds the
 * verdict. On the USB side UsbTransfer runs the whole exchange in the calling thread and returns
 * the failing step. Connect, Disconnect and ActSaveDataExecute build on both and report through
 * the link host, which may be absent.
 */
#include "link/instrument_link.h"

#include "link/brantz_binding.h"
#include "link/link_host.h"
#include "platform/progress.h"
#include "platform/window_message.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/helpers.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace brevik {
namespace {

// Borrowed: it is stored and used here but never deleted, so the owner must set it to null before
// destroying the object.
TSerialComm* gComm = nullptr;
std::mutex gTargetLock;
// Set by one thread and read by the reader thread, hence the lock. The QPointer turns null once
// the target is destroyed.
QPointer<QObject> gTarget;

constexpr int kUsbStepTimeoutMs = 1000;
constexpr int kUsbReplyTimeoutMs = 10000;

// Keeps the host's busy window open for a scope. close() may come early, since it clears busy_ and
// the destructor then does nothing. Without a host get() is null, which WaitReply and UsbTransfer
// accept.
class BusyWindow {
 public:
  BusyWindow(const char* zh, const char* en) {
    if (TLinkHost* h = LinkHost()) busy_ = h->openBusy(LangText(zh, en), 1, 2, 1, 12000);
  }
  ~BusyWindow() { close(); }
  void close() {
    if (busy_ && LinkHost()) LinkHost()->closeBusy(busy_);
    busy_ = nullptr;
  }
  platform::ProgressReporter* get() const { return busy_; }

 private:
  platform::ProgressReporter* busy_ = nullptr;
};

void showError(const char* zh, const char* en) {
  if (TLinkHost* h = LinkHost()) h->showError(LangText(zh, en));
}

void setStatus(const char* zh, const char* en) {
  if (TLinkHost* h = LinkHost()) h->setLinkStatus(LangText(zh, en));
}

void updateCaption() {
  if (TLinkHost* h = LinkHost()) h->updateCaption();
}

// The binding is asked for on each call, but the missing-library message appears once per run;
// later transfers just fail with step 1.
bool brantzReady() {
  static bool told = false;
  if (Brantz().bound()) return true;
  if (!told) {
    told = true;
    if (TLinkHost* h = LinkHost()) h->showError(BrantzMissingText());
  }
  return false;
}

}  // namespace

int giWaitRounds = 12000;

void SetSerialComm(TSerialComm* comm) { gComm = comm; }
TSerialComm* SerialComm() { return gComm; }

void SetCommDataTarget(QObject* target) {
  std::lock_guard<std::mutex> g(gTargetLock);
  gTarget = target;
}

void SerialReceive(const uint8_t* bytes, int count) {
  TraceReceive(bytes, count);
  QObject* target = nullptr;
  {
    // The lock is released before the blocking send. Held across it, a SetCommDataTarget call on
    // the user-interface thread would wait for the reader thread while that thread waits for the
    // parse.
    std::lock_guard<std::mutex> g(gTargetLock);
    target = gTarget.data();
  }
  // The bytes travel with the message, so a delivery given up at shut-down
  // never leaves a half-written buffer behind.
  platform::sendWindowMessage(target, WM_COMMDATA, 0, count,
                              QByteArray(reinterpret_cast<const char*>(bytes), count),
                              TCommThread::CurrentAbortFlag());
}

void WMCommData(const QByteArray& delivery) {
  // The cap keeps the copy inside RecvBuf whatever the size of the payload; bytes beyond it are
  // not parsed.
  RecvLen = std::min<int>(static_cast<int>(delivery.size()), kRecvBufSize);
  std::memcpy(RecvBuf, delivery.constData(), static_cast<size_t>(RecvLen));
  ParseCommData(RecvBuf, RecvLen);
}

bool TCommDataWindow::event(QEvent* e) {
  if (const platform::WindowMessage* m = platform::WindowMessage::from(e)) {
    if (m->message == WM_COMMDATA) {
      // The reader thread waits while this runs, so except at shut-down the next delivery comes
      // only after this one is parsed.
      WMCommData(m->payload);
      return true;
    }
  }
  return QObject::event(e);
}

// ------------------------------------------------------------------ RS-232

bool WaitReply(platform::ProgressReporter* busy) {
  for (int i = 1; i <= giWaitRounds; ++i) {
    bool cancelled;
    if (busy) {
      cancelled = busy->step(1, i);
    } else {
      Delay(10);
      cancelled = false;
    }
    if (cancelled) {
      gbWaiting = false;
      return false;
    }
    // Tested before the port check, so a reply parsed in this round still counts if the line drops
    // right after it. True means only that the wait was ended by an answer; whether it was
    // positive stands in gbReplyOk.
    if (!gbWaiting) return true;
    if (gComm && gComm->Vanished()) {  // nothing more can come
      gbWaiting = false;
      gbReplyOk = false;
      return false;
    }
  }
  // Out of time: the wait ends whole. No command is awaited any more, so a
  // late reply is not taken into the buffers of the one given up.
  gbWaiting = false;
  gbReplyOk = false;
  gCmdType = 0;
  return false;
}

bool SendSerialCommand(platform::ProgressReporter* busy, const uint8_t* frame, int length,
                       uint8_t expected) {
  if (!frame || length <= 0) return false;
  // Armed before the write, so that the reply finds its command awaited however soon it comes.
  BeginReply(expected != 0 ? expected : frame[0]);
  TraceSend(frame, length);
  if (!gComm || !gComm->Write(frame, length)) {
    gbWaiting = false;
    return false;
  }
  // The order matters: gbReplyOk is settled only once the wait is over, and a cancelled wait must
  // not look at it.
  return WaitReply(busy) && gbReplyOk;
}

bool SendSerialCommand(platform::ProgressReporter* busy, const QByteArray& frame, uint8_t expected) {
  return SendSerialCommand(busy, reinterpret_cast<const uint8_t*>(frame.constData()),
                           static_cast<int>(frame.size()), expected);
}

// Sets no reply state. A caller that expects an answer prepares gCmdType and gbWaiting first, as
// ReadInstrumentData does.
bool WriteSerialFrame(const QByteArray& frame) {
  const auto* p = reinterpret_cast<const uint8_t*>(frame.constData());
  TraceSend(p, static_cast<int>(frame.size()));
  return gComm && gComm->Write(p, static_cast<int>(frame.size()));
}

// --------------------------------------------------------------------- USB

int UsbTransfer(const uint8_t* request, int requestLength, uint8_t* reply,
                platform::ProgressReporter* busy, int progressMs, int replyLength) {
  if (!brantzReady()) return 1;
  const TBrantz& u = Brantz();
  // The length goes out high byte first: 4096 is sent as 10 00 hex. Two bytes can announce at most
  // 65535.
  unsigned char announce[2] = {static_cast<unsigned char>((requestLength >> 8) & 0xFF),
                               static_cast<unsigned char>(requestLength & 0xFF)};
  if (u.WriteDataPx(1, announce, 2, kUsbStepTimeoutMs) != 2) return 1;
  unsigned char ready = 0;
  if (u.ReadDataPx(0, &ready, 1, kUsbStepTimeoutMs) != 1) return 2;
  if (ready != 1) return 3;
  if (u.WriteDataPx(3, const_cast<unsigned char*>(request), requestLength, kUsbStepTimeoutMs) !=
      requestLength)
    return 4;
  if (progressMs > 0) {
    if (busy) {
      // A rest below 100 ms is dropped: 2550 gives 25 steps, about 2.5 s, with the bar going 100,
      // 200 and so on to 2500. The waiting is done here, ahead of the read with the short
      // time-out.
      for (int step = 1; step <= progressMs / 100; ++step) {
        busy->step(1, 100 * step);
        Delay(90);  // with the step's own 10 ms: 100 ms a step
      }
    }
    // The reply count is checked here too: a short reply is a failure.
    if (u.ReadDataPx(2, reply, replyLength, kUsbStepTimeoutMs) != replyLength) return 5;
    return 0;
  }
  if (u.ReadDataPx(2, reply, replyLength, kUsbReplyTimeoutMs) != replyLength) return 5;
  return 0;
}

int UsbCommand(const QByteArray& serialFrame, QByteArray* reply, platform::ProgressReporter* busy,
               int progressMs) {
  const QByteArray block = UsbBlock(UsbRequestOf(serialFrame));
  QByteArray answer(kUsbBlockSize, '\0');
  const int r = UsbTransfer(reinterpret_cast<const uint8_t*>(block.constData()), kUsbBlockSize,
                            reinterpret_cast<uint8_t*>(answer.data()), busy, progressMs,
                            kUsbBlockSize);
  // Copied after a failure too. The block always has its full size and is zero where nothing was
  // read, so callers may index it without a size check.
  if (reply) *reply = answer;
  return r;
}

// ------------------------------------------------------------- operations

bool Connect() {
  if (gbCommMode) {
    QByteArray reply;
    if (UsbCommand(SingleByteFrame(cmdHandshake), &reply) == 0) {
      setStatus("联机状态：USB！", "OnLine:USB!");
      // Any other first byte falls through to the common failure end, which replaces the status
      // text just set.
      if (static_cast<uint8_t>(reply[0]) == cmdHandshake) {
        ApplyHandshake(static_cast<uint8_t>(reply[1]), static_cast<uint8_t>(reply[2]), true);
        updateCaption();
        return true;
      }
    }
  } else {
    Delay(100);
    BusyWindow busy("正在发送握手命令，请稍候...", "Sending handshake command...");
    Delay(100);
    const uint8_t e0 = cmdHandshake;
    if (SendSerialCommand(busy.get(), &e0, 1, 0)) {
      busy.close();
      setStatus("联机状态：RS232！", "Online:RS232!");
      updateCaption();
      return true;
    }
    busy.close();
  }
  // Common end for both links. The record and the instrument options are set back together, so no
  // values of an earlier connection linger in either.
  gTestRecord.SampleRate = 2;
  gTestRecord.InterPowerMode = 2;
  giDevSampleOption = 2;
  giDevPowerOption = 2;
  setStatus("联机状态：未连接！", "Not online!");
  showError("发送握手命令失败！", "Failed to Communication!");
  return false;
}

bool Disconnect() {
  if (gbCommMode) {
    QByteArray reply;
    const int r = UsbCommand(SingleByteFrame(cmdClose), &reply);
    // Over USB the notice counts only when the instrument echoes the command byte.
    if (r != 0 || static_cast<uint8_t>(reply[0]) != cmdClose) {
      showError("发送握手命令失败！", "Failed to Communication!");
      return false;
    }
    return true;
  }
  const QByteArray e1 = SingleByteFrame(cmdClose);
  // Over RS-232 no answer is awaited: true means the byte went out. A failed write is tried once
  // more before the operator is told.
  if (WriteSerialFrame(e1)) return true;
  if (WriteSerialFrame(e1)) return true;
  showError("发送握手命令失败！", "Failed to Communication!");
  return false;
}

bool ReopenSerialPort() {
  if (!gComm) return false;
  // Set before the port opens, because the reader thread may deliver as soon as it has the line.
  gComm->SetCallback(&SerialReceive);
  return gComm->Open(CommName, BaudRate, ByteSize, Parity, StopBits, 0);
}

bool ActSaveDataExecute() {
  BusyWindow busy("正在发送存储SD卡命令，请稍候...", "Sending save SD card command,plese wait...");
  const QByteArray frame = ShortFrame(cmdSaveToCard);
  bool ok;
  if (gbCommMode) {
    // The progress time grows with the test: an iM3TestTime of 5 gives 5 * 100 + 2000 = 2500 ms,
    // or 25 steps of the window.
    ok = UsbCommand(frame, nullptr, busy.get(), gTestRecord.iM3TestTime * 100 + 2000) == 0;
  } else {
    ok = SendSerialCommand(busy.get(), frame);
  }
  if (!ok) showError("发送存储SD卡命令失败！", "Failed to send command!");
  busy.close();
  return ok;
}

bool ReadChannelStatus(platform::ProgressReporter* busy, uint8_t* high, uint8_t* low) {
  auto byteAt = [](const QByteArray& a, int i) {
    return i >= 0 && i < a.size() ? static_cast<uint8_t>(a[i]) : uint8_t{0};
  };
  *high = 0;
  *low = 0;
  if (gbCommMode) {
    QByteArray reply;
    bool ok = UsbCommand(ShortFrame(cmdChannelStatus), &reply, busy) == 0;
    *high = byteAt(reply, 2);
    *low = byteAt(reply, 3);
    return ok;
  }
  bool ok = SendSerialCommand(busy, ShortFrame(cmdChannelStatus));
  // The contact bytes are taken only from a whole frame: F7 02 01 80 AA 55 gives high 01 and low
  // 80 hex. With anything else both keep the 0 set above.
  if (ok && gStatusBuf.size() == 6 && byteAt(gStatusBuf, 0) == 0xF7 && byteAt(gStatusBuf, 1) == 2 &&
      byteAt(gStatusBuf, 4) == 0xAA && byteAt(gStatusBuf, 5) == 0x55) {
    *high = byteAt(gStatusBuf, 2);
    *low = byteAt(gStatusBuf, 3);
  }
  return ok;
}

}  // namespace brevik
