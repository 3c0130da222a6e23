// The transformer tester's one connection to its instrument: the ASCII
// command lines over the serial port or through the USB transfer library,
// and the host side of every exchange (connect, settings, the test
// dialogue, record count and record read). Exchanges are request and reply:
// the command, the instrument's fixed time, then what has arrived.
#pragma once

#include "link/com_port.h"
#include "link/torva_usb_binding.h"
#include "protocol/varnex_types.h"
#include "records/record.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace varnex {

class ResultReader;

// The times an exchange waits before it reads the reply, and how long it
// keeps reading while more arrives.
struct LinkTiming {
  int connectMs = 100;
  int settingMs = 100;
  int confirmedSettingMs = 200;
  int startMs = 100;
  int countMs = 200;
  int recordMs = 600;
  int quietMs = 60;       // a reply is over once the line was quiet this long...
  int replyCapMs = 1500;  // ...or after this long in all
};

enum LinkMode { kLinkNone = 0, kLinkUsb = 1, kLinkSerial = 2 };

class CDeviceLink {
 public:
  // Binds the USB library (a plain file name is looked up beside the
  // program first).
  explicit CDeviceLink(const QString& usbLibrary = QString::fromLatin1(kTorvaUsbLibrary));
  ~CDeviceLink();
  CDeviceLink(const CDeviceLink&) = delete;
  CDeviceLink& operator=(const CDeviceLink&) = delete;

  bool OpenSerial(int port, int baud);
  void SetUsbMode();
  bool IsSerialOpen() const { return m_port.IsOpen(); }
  void Close();

  // True when every byte went out on the current link.
  bool Send(const QByteArray& text);
  // What has arrived (GBK bytes, up to the first NUL); false when nothing.
  bool Receive(QByteArray* out);

  void Connect();
  // One setting; true when it went out and was not refused. wentOut, when
  // given, tells whether the command left at all (false: the link is gone or
  // another exchange runs), so that a series of settings can stop there.
  bool SendSetting(const QByteArray& text, bool confirm, bool* wentOut = nullptr);
  // The test dialogue. started runs once the start command has gone out,
  // before any result of the test can arrive.
  QString RunTest(const QByteArray& startCommand, int mode, const std::function<void()>& started = {});
  int GetRecordCount(int item);
  void ReadRecord(QString* out, int item, int number);
  int FindRecord(int item, const QString& key) const;

  // Ends the result reader of the last test, after it has handed over what
  // is waiting; every exchange that reads calls it first, so only one thread
  // reads the line at a time.
  void StopReader();
  bool readerRunning() const;

  // For the result reader: what waits on the current link, after waiting up
  // to waitMs for the first byte.
  QByteArray readResultBytes(int waitMs);

  // Replaces the USB library's two calls, so tests and fuzzing can drive the
  // link without the library.
  void setUsbBinding(const TorvaUsbBinding& binding) { m_usb = binding; }
  bool hasUsbRead() const { return m_usb.readData != nullptr; }
  bool hasUsbWrite() const { return m_usb.writeData != nullptr; }
  bool busy() const { return m_bBusy; }

  std::vector<tagDATA> m_arrRecords;
  int m_nLinkMode = kLinkNone;
  CComPort m_port;
  qint8 m_nItemMask = 0;
  LinkTiming m_timing;
  // Runs with true before a setting's box shows and with false once it is
  // answered (a busy window steps aside meanwhile).
  std::function<void(bool up)> m_onSettingBox;
  // Reader timing (the poll interval and the pauses after the test ended).
  int m_readerPassMs = 400;
  int m_readerEndPauseMs = 1000;

 private:
  void beginExchange();
  void wait(int ms);
  void settingBox(const QString& text);
  // TRV_ReadData on pipe 0; on the user-interface thread the events keep
  // running while it waits.
  int usbReadKeepingWindowsAlive(unsigned char* buffer, int length, int timeoutMs);
  TorvaUsbBinding m_usb;
  std::mutex m_usbLock;  // the library is called from one thread at a time
  std::unique_ptr<ResultReader> m_reader;
  bool m_bBusy = false;
  bool m_bUsbMaybeMore = false;  // the last USB reply filled the whole block
};

}  // namespace varnex
