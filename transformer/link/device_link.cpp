/*
 * Runs request-and-reply exchanges with the instrument over a serial port or a USB library, chosen
 * by m_nLinkMode. An exchange claims the busy flag, lets beginExchange stop the result reader and
 * drop stale input, sends its command, waits a fixed time and takes the reply through Receive.
 * RunTest instead leaves a ResultReader collecting through readResultBytes while message boxes
 * step the instrument along. Waiting can process window events, so the busy flag refuses a second
 * exchange started meanwhile, and m_usbLock keeps USB calls from two threads apart.
 */
#include "link/device_link.h"

#include "link/result_reader.h"
#include "link/test_state.h"
#include "platform/delay.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "protocol/command_set.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <future>

namespace varnex {
namespace {

const QString kCaption = QStringLiteral("系统提示");

void info(const QString& text) {
  platform::messageBox(nullptr, text, kCaption, platform::MsgIcon::Information, platform::MbOk);
}

bool ask(const QString& text) {
  return platform::messageBox(nullptr, text, kCaption, platform::MsgIcon::Question,
                              platform::MbYes | platform::MbNo) == platform::MbYes;
}

// The whole reply must equal the reject line; one with extra bytes around it is not taken as a
// refusal.
bool isReject(const QByteArray& reply) { return reply == QByteArray(kRejectReply); }

// Marks the link busy for one exchange, so that an exchange started again
// from the events it processes while it waits is refused.
class BusyScope {
 public:
  explicit BusyScope(bool* flag) : flag_(flag), entered_(!*flag) {
    if (entered_) *flag_ = true;
  }
  // A refused scope leaves the flag alone, or it would free the link while the outer exchange
  // still runs.
  ~BusyScope() {
    if (entered_) *flag_ = false;
  }
  bool entered() const { return entered_; }

 private:
  bool* flag_;
  bool entered_;
};

}  // namespace

CDeviceLink::CDeviceLink(const QString& usbLibrary) : m_usb(bindTorvaUsb(usbLibrary)) {}

CDeviceLink::~CDeviceLink() {
  // The reader thread reads through this object, so it must end before the port closes and the
  // members go.
  StopReader();
  m_port.Close();
}

bool CDeviceLink::OpenSerial(int port, int baud) {
  if (!m_port.Open(port, baud)) return false;
  m_nLinkMode = kLinkSerial;
  return true;
}

void CDeviceLink::SetUsbMode() { m_nLinkMode = kLinkUsb; }

void CDeviceLink::Close() {
  StopReader();
  if (m_nLinkMode == kLinkSerial) m_port.Close();
  m_nLinkMode = kLinkNone;
}

bool CDeviceLink::Send(const QByteArray& text) {
  switch (m_nLinkMode) {
    case kLinkSerial: return m_port.SendString(text) == text.size();
    case kLinkUsb: {
      if (!m_usb.writeData) return false;
      QByteArray buffer = text;  // exactly its length, no terminator
      std::lock_guard<std::mutex> g(m_usbLock);
      const int n = m_usb.writeData(1, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size(), 1000);
      return n == buffer.size();
    }
  }
  return false;
}

bool CDeviceLink::Receive(QByteArray* out) {
  out->clear();
  switch (m_nLinkMode) {
    case kLinkSerial: {
      if (m_port.GetInQueue() <= 0) return false;
      QByteArray got;
      char buf[4096];
      QElapsedTimer t;
      t.start();
      // Take what waits, then go on while more arrives within the quiet
      // time, so a long reply is read whole and not left for the next
      // exchange.
      for (;;) {
        int n;
        while ((n = m_port.Read(buf, sizeof buf)) > 0) got.append(buf, n);
        // With the default times, pieces 40 ms apart are joined into one reply, while a gap over
        // 60 ms or 1500 ms in total ends it.
        if (t.elapsed() >= m_timing.replyCapMs) break;
        if (!platform::waitUntil([this] { return m_port.GetInQueue() > 0; }, m_timing.quietMs)) break;
      }
      const int nul = got.indexOf('\0');
      if (nul >= 0) got.truncate(nul);
      *out = got;
      return true;
    }
    case kLinkUsb: {
      if (!m_usb.readData) return false;
      QByteArray buffer(1024, '\0');
      int n = usbReadKeepingWindowsAlive(reinterpret_cast<unsigned char*>(buffer.data()), 1023, 1000);
      if (n < 1) return false;
      n = qMin(n, 1023);
      // A full block may have more behind it on the pipe: the next exchange
      // clears it away first.
      m_bUsbMaybeMore = n == 1023;
      // Cut at a character boundary, not inside a double-byte character.
      buffer.truncate(platform::gbkFitLength(buffer.left(n), n));
      const int nul = buffer.indexOf('\0');
      if (nul >= 0) buffer.truncate(nul);
      *out = buffer;
      return true;
    }
  }
  // With no link this is true with an empty reply, and a leading NUL gives the same, so callers
  // also test isEmpty().
  return true;
}

int CDeviceLink::usbReadKeepingWindowsAlive(unsigned char* buffer, int length, int timeoutMs) {
  auto read = [this, buffer, length, timeoutMs] {
    std::lock_guard<std::mutex> g(m_usbLock);
    return m_usb.readData(0, buffer, length, timeoutMs);
  };
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return read();
  // On the window thread the read waits beside it, so the windows keep
  // painting (and the busy window turning) while the time-out runs.
  std::future<int> done = std::async(std::launch::async, read);
  auto ready = [&done] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  while (!ready()) platform::waitUntil(ready, 100);
  // The worker writes into the caller's buffer, so this must not return before the read has
  // finished.
  return done.get();
}

void CDeviceLink::beginExchange() {
  // The reader goes first: it could otherwise swallow the coming reply, and it needs m_usbLock,
  // taken below, to finish a read.
  StopReader();
  // Whatever a late reply left behind belongs to no request of ours.
  if (m_nLinkMode == kLinkSerial) m_port.PurgeInput();
  // More data is expected only after a full block, so other exchanges skip this drain. It ends at
  // the first read that brings nothing within 50 ms, or once replyCapMs is used up.
  if (m_nLinkMode == kLinkUsb && m_bUsbMaybeMore && m_usb.readData) {
    QByteArray buffer(1024, '\0');
    QElapsedTimer t;
    t.start();
    std::lock_guard<std::mutex> g(m_usbLock);
    while (t.elapsed() < m_timing.replyCapMs &&
           m_usb.readData(0, reinterpret_cast<unsigned char*>(buffer.data()), 1023, 50) > 0) {
    }
  }
  m_bUsbMaybeMore = false;
}

void CDeviceLink::wait(int ms) { platform::delayMs(ms); }

void CDeviceLink::Connect() {
  BusyScope busy(&m_bBusy);
  if (!busy.entered()) return;
  beginExchange();
  QByteArray reply;
  const bool sent = Send(connectCommand());
  wait(m_timing.connectMs);
  if (!sent || !Receive(&reply) || reply.isEmpty()) {
    info(QStringLiteral("连接设备失败!"));
    return;
  }
  bool ok = false;
  const qint8 mask = decodeItemMask(reply, &ok);
  // A reply that does not decode leaves the items of the last good connect.
  if (ok) m_nItemMask = mask;
  info(ok ? QStringLiteral("连接设备成功!") : QStringLiteral("连接设备失败!"));
}

void CDeviceLink::settingBox(const QString& text) {
  if (m_onSettingBox) m_onSettingBox(true);
  info(text);
  if (m_onSettingBox) m_onSettingBox(false);
}

bool CDeviceLink::SendSetting(const QByteArray& text, bool confirm, bool* wentOut) {
  // Cleared before the busy check, so that a refused call also reports that nothing was sent.
  if (wentOut) *wentOut = false;
  BusyScope busy(&m_bBusy);
  if (!busy.entered()) return false;
  beginExchange();
  const bool sent = Send(text);
  if (wentOut) *wentOut = sent;
  if (!sent) {
    // Nothing (or not all of it) went out: never report that as a success.
    settingBox(QStringLiteral("设置失败!"));
    return false;
  }
  wait(confirm ? m_timing.confirmedSettingMs : m_timing.settingMs);
  QByteArray reply;
  if (Receive(&reply) && !reply.isEmpty()) {
    if (isReject(reply)) {
      settingBox(QStringLiteral("设置失败!"));
      return false;
    }
    return true;
  }
  // Silence after a complete send counts as accepted. This box shows only then, as any reply has
  // already returned above.
  if (confirm) settingBox(QStringLiteral("设置成功!"));
  return true;
}

// With every prompt accepted, star and delta send the start command and five step commands, other
// modes the start and one step. The returned string is empty on every path; results travel through
// the reader. Each way out after g_bTesting is set must clear it, because the reader keeps polling
// while it is true.
QString CDeviceLink::RunTest(const QByteArray& startCommand, int mode, const std::function<void()>& started) {
  BusyScope busy(&m_bBusy);
  if (!busy.entered()) return QString();
  beginExchange();
  m_reader = std::make_unique<ResultReader>(this);
  // Set before the reader starts, which could otherwise see no test running and go straight to its
  // closing passes.
  g_bTesting = true;
  m_reader->start();
  auto cancel = [this] {
    Send(cancelCommand());
    g_bTesting = false;
    return QString();
  };
  // A command that could not go out ends the dialogue at once: the
  // instrument never heard it, so no later prompt would mean anything.
  auto sendOrStop = [this](const QByteArray& command) {
    if (Send(command)) return true;
    g_bTesting = false;
    info(QStringLiteral("测试命令发送失败，测试中止!"));
    return false;
  };
  if (!ask(QStringLiteral("按“是”开始测试，按“否”退出测试"))) return cancel();
  // The phase is set before the command that starts it, so a fast result is not booked under the
  // previous phase. Three-wire tests use phase 3 alone.
  g_nTestPhase = mode == kModeThreeWire ? 3 : 1;
  if (!sendOrStop(startCommand)) return QString();
  if (started) started();
  wait(m_timing.startMs);
  if (mode == kModeStar || mode == kModeDelta) {
    if (!ask(QStringLiteral("按“是”锁定AB相测试，按“否”退出测试"))) return cancel();
    if (!sendOrStop(stepCommand())) return QString();
    if (!ask(QStringLiteral("按“是”开始测试BC相，按“否”退出测试"))) return cancel();
    g_nTestPhase = 2;
    if (!sendOrStop(stepCommand())) return QString();
    if (!ask(QStringLiteral("按“是”锁定BC相测试，按“否”退出测试"))) return cancel();
    if (!sendOrStop(stepCommand())) return QString();
    if (!ask(QStringLiteral("按“是”开始测试CA相，按“否”退出测试"))) return cancel();
    g_nTestPhase = 3;
    if (!sendOrStop(stepCommand())) return QString();
  }
  platform::messageBox(nullptr, QStringLiteral("按“确定”结束测试"), kCaption, platform::MsgIcon::Question,
                       platform::MbOk);
  if (!sendOrStop(stepCommand())) return QString();
  // The reader is left to make its closing passes; the next beginExchange, Close or the destructor
  // takes it down.
  g_bTesting = false;
  return QString();
}

// A busy link, a failed send, silence and a refusal all give 0, the same as a reported count of
// zero.
int CDeviceLink::GetRecordCount(int item) {
  BusyScope busy(&m_bBusy);
  if (!busy.entered()) return 0;
  beginExchange();
  const bool sent = Send(recordCountCommand(item));
  wait(m_timing.countMs);
  QByteArray reply;
  if (!sent || !Receive(&reply) || reply.isEmpty()) {
    info(QStringLiteral("无数据返回!"));
    return 0;
  }
  if (isReject(reply)) {
    info(QStringLiteral("数据错误!"));
    return 0;
  }
  return decodeRecordCount(reply);
}

void CDeviceLink::ReadRecord(QString* out, int item, int number) {
  // Cleared ahead of the busy check, so the caller finds an empty string after every failure.
  out->clear();
  BusyScope busy(&m_bBusy);
  if (!busy.entered()) return;
  beginExchange();
  const bool sent = Send(readRecordCommand(item, number));
  wait(m_timing.recordMs);
  QByteArray reply;
  if (!sent || !Receive(&reply) || reply.isEmpty()) {
    info(QStringLiteral("无数据返回!"));
    return;
  }
  if (isReject(reply)) {
    info(QStringLiteral("数据错误!"));
    return;
  }
  *out = platform::fromGbk(reply);
}

int CDeviceLink::FindRecord(int item, const QString& key) const {
  for (size_t i = 0; i < m_arrRecords.size(); ++i)
    if (m_arrRecords[i].strKey == key && m_arrRecords[i].nType == item) return static_cast<int>(i);
  return -1;
}

// Does nothing without a reader, so it can be called repeatedly. Never call it while holding
// m_usbLock: stop() waits for the thread, which may need that lock for its last read.
void CDeviceLink::StopReader() {
  if (m_reader) {
    m_reader->stop();
    m_reader.reset();
  }
}

bool CDeviceLink::readerRunning() const { return m_reader && m_reader->running(); }

QByteArray CDeviceLink::readResultBytes(int waitMs) {
  QByteArray got;
  if (m_nLinkMode == kLinkSerial) {
    if (waitMs > 0 && m_port.GetInQueue() <= 0 && !m_port.WaitForInput(waitMs)) return got;
    char buf[4096];
    int n;
    while ((n = m_port.Read(buf, sizeof buf)) > 0) got.append(buf, n);
  } else if (m_nLinkMode == kLinkUsb && m_usb.readData) {
    QByteArray buffer(1024, '\0');
    std::lock_guard<std::mutex> g(m_usbLock);
    // The time-out is at least 200 ms, so a waitMs of 0 can still wait that long, and a USB Send
    // from another thread is held up by the lock meanwhile.
    const int n = m_usb.readData(0, reinterpret_cast<unsigned char*>(buffer.data()), 1023, qMax(waitMs, 200));
    if (n > 0) got = buffer.left(qMin(n, 1023));
  }
  return got;
}

}  // namespace varnex
